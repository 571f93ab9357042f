// The recorder in this process, under the test harness. Its PNG frames
// against the window's own pixels: moorwhisk runs, the harness keeping what
// its window shows after each frame of the first cycle, and then the
// recorder records one cycle of the same program's exact frames. Every frame
// must come out the same to the last bit. And the loop of a one-cycle
// recording, on the poses the recorder's run gives its frames: from the
// last frame to the first, the fish takes an ordinary step.
#include "FishPipeline.h"
#include "FishRecorder.h"
#include "ProgramHarness.h"
#include "ProgramUnderTest.h"
#include "ScratchFolder.h"

#include "vtkShapeTransform.h"

#include "vtkImageData.h"
#include "vtkLinearTransform.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkPNGReader.h"
#include "vtkPointData.h"
#include "vtkRenderWindow.h"
#include "vtkTransformPolyDataFilter.h"
#include "vtkUnsignedCharArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr int FramesPerCycle = 22;

using Pixels = std::vector<unsigned char>;

// What the window shows, read back as the recorder reads it: RGB rows from
// the bottom up.
Pixels WindowPixels(vtkRenderWindow* window)
{
  const int* size = window->GetSize();
  vtkNew<vtkUnsignedCharArray> data;
  window->GetPixelData(0, 0, size[0] - 1, size[1] - 1, 1, data);
  return Pixels(data->GetPointer(0), data->GetPointer(0) + data->GetNumberOfValues());
}

// A PNG as VTK reads it: rows from the bottom up.
Pixels PngPixels(const std::string& fileName, int& components)
{
  vtkNew<vtkPNGReader> reader;
  reader->SetFileName(fileName.c_str());
  reader->Update();
  vtkDataArray* scalars = reader->GetOutput()->GetPointData()->GetScalars();
  auto* bytes = vtkUnsignedCharArray::SafeDownCast(scalars);
  components = scalars ? scalars->GetNumberOfComponents() : 0;
  return bytes ? Pixels(bytes->GetPointer(0), bytes->GetPointer(0) + bytes->GetNumberOfValues())
               : Pixels();
}

std::string FrameName(const fs::path& folder, int frame)
{
  char name[32];
  std::snprintf(name, sizeof(name), "frame%04d.png", frame);
  return (folder / name).string();
}

// The fish's pose (its matrix, the model's turns and size included) and
// bend at a frame.
struct FramePose
{
  double Matrix[16];
  float Amplitude;
};

// How far the fish moves and turns from one frame to another.
struct PoseStep
{
  double Move;
  double Turn;
};

PoseStep StepBetween(const FramePose& a, const FramePose& b)
{
  PoseStep step;
  step.Move = std::sqrt(std::pow(b.Matrix[3] - a.Matrix[3], 2) +
    std::pow(b.Matrix[7] - a.Matrix[7], 2) + std::pow(b.Matrix[11] - a.Matrix[11], 2));
  // The angle of the turn from a's rotation to b's: the trace of the product
  // of the one's transpose and the other, each scaled back to a rotation.
  const auto scale = [](const double* m)
  { return std::sqrt(m[0] * m[0] + m[4] * m[4] + m[8] * m[8]); };
  const double both = scale(a.Matrix) * scale(b.Matrix);
  double trace = 0;
  for (int i = 0; i < 3; ++i)
  {
    for (int k = 0; k < 3; ++k)
    {
      trace += a.Matrix[4 * k + i] * b.Matrix[4 * k + i] / both;
    }
  }
  step.Turn = std::acos(std::max(-1.0, std::min(1.0, 0.5 * (trace - 1))));
  return step;
}

// The recorder's command run in this process, its frames left undrawn
// (each still sets the pose and the bend); the poses of its frames.
std::vector<FramePose> RecordedPoses(const std::vector<std::string>& arguments)
{
  std::vector<FramePose> poses;
  ProgramHooks hooks;
  hooks.DrawFrame = [](int) { return false; };
  hooks.OnRender = [&poses](vtkRenderWindow* window, int frame)
  {
    if (frame < 0)
    {
      return;
    }
    const FishPipeline fish = FindFish(FindSceneRenderer(window));
    FramePose pose;
    vtkMatrix4x4* matrix =
      vtkLinearTransform::SafeDownCast(fish.PoseFilter->GetTransform())->GetMatrix();
    std::copy(&matrix->Element[0][0], &matrix->Element[0][0] + 16, pose.Matrix);
    pose.Amplitude = fish.Shape->GetAmplitude();
    poses.push_back(pose);
  };
  std::vector<std::string> command = { "pelagrin-record" };
  command.insert(command.end(), arguments.begin(), arguments.end());
  EXPECT_EQ(RunProgram(hooks, [&command] { return CallEntry(RecordFishProgram, command); }), 0);
  return poses;
}

// A path of the fish's own size with its own angles, three keyframes: a
// cycle of 120 frames.
std::string WriteOwnPath(const Scratch& scratch)
{
  const std::string path = scratch / "arch.csv";
  WriteFile(path,
    "time,x,y,z,angle,ax,ay,az\n"
    "0,-3,0,0,0,0,0,1\n"
    "1,0,2,0.5,0.8,0,0,1\n"
    "2,3,0,0,0,0,0,1\n");
  return path;
}
} // namespace

TEST(Recorder, PngFramesAreTheWindowsOwnPixels)
{
  // The program as it shows itself: every frame of the first cycle drawn.
  std::vector<Pixels> shown;
  ProgramHooks hooks;
  hooks.DrawFrame = [](int frame) { return frame < FramesPerCycle; };
  hooks.OnRender = [&](vtkRenderWindow* window, int frame)
  {
    if (frame >= 0 && frame < FramesPerCycle)
    {
      shown.push_back(WindowPixels(window));
    }
  };
  ASSERT_EQ(RunProgram(hooks, RunProgramUnderTest), 0);
  ASSERT_EQ(shown.size(), static_cast<size_t>(FramesPerCycle));

  // The recorder, one cycle of PNG frames.
  const fs::path folder =
    fs::temp_directory_path() / ("pelagrin-recorder-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string pattern = (folder / "frame%04d.png").string();
  const char* argv[] = { "pelagrin-record", "moorwhisk", pattern.c_str(), "--exact-frames" };
  ASSERT_EQ(RecordFishProgram(4, const_cast<char**>(argv)), 0);

  for (int frame = 0; frame < FramesPerCycle; ++frame)
  {
    SCOPED_TRACE("frame " + std::to_string(frame));
    int components = 0;
    const Pixels recorded = PngPixels(FrameName(folder, frame), components);
    ASSERT_EQ(components, 3);
    ASSERT_EQ(recorded.size(), shown[frame].size());
    EXPECT_TRUE(recorded == shown[frame]) << "the recorded frame differs from the window's";
  }
  // Nothing beyond the cycle, and no temporary file left beside the frames.
  EXPECT_FALSE(fs::exists(FrameName(folder, FramesPerCycle)));
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder))
  {
    EXPECT_EQ(entry.path().filename().string().rfind("frame", 0), 0u) << entry.path();
    ++files;
  }
  EXPECT_EQ(files, FramesPerCycle);
  fs::remove_all(folder);
}

// One cycle of a program and of a keyframe file's path, recorded as a video
// and as a GIF: the step from the last frame to the first, where a looping
// player goes on, is an ordinary step, as long as the steps on either side
// of it, and the bend goes on by the program's rule. With --exact-frames the
// last frame is the program's, which shows the first pose again: the fish
// stands still there.
TEST(Recorder, OneCycleLoopsWithoutAHeldFrame)
{
  const Scratch scratch("pelagrin-loop");
  const std::string ownPath = WriteOwnPath(scratch);
  const struct
  {
    std::string Scene;
    std::string Output;
    bool Exact;
    std::size_t Frames;
  } cases[] = { { "pelagrin-eight", "eight.mp4", false, 320 }, { ownPath, "arch.gif", false, 120 },
    { ownPath, "arch.mp4", true, 120 } };
  for (const auto& recorded : cases)
  {
    SCOPED_TRACE(
      recorded.Scene + " as " + recorded.Output + (recorded.Exact ? " with --exact-frames" : ""));
    std::vector<std::string> arguments = { recorded.Scene, scratch / recorded.Output };
    if (recorded.Exact)
    {
      arguments.push_back("--exact-frames");
    }
    const std::vector<FramePose> poses = RecordedPoses(arguments);
    ASSERT_EQ(poses.size(), recorded.Frames);
    const std::size_t last = poses.size() - 1;
    const PoseStep before = StepBetween(poses[last - 1], poses[last]);
    const PoseStep seam = StepBetween(poses[last], poses[0]);
    const PoseStep after = StepBetween(poses[0], poses[1]);
    const double move = 0.5 * (before.Move + after.Move);
    const double turn = 0.5 * (before.Turn + after.Turn);
    ASSERT_GT(move, 0.0);
    if (recorded.Exact)
    {
      EXPECT_LT(seam.Move, 0.01 * move) << "the program's last frame shows its first pose";
      continue;
    }
    EXPECT_NEAR(seam.Move, move, 0.1 * move) << "steps " << before.Move << ", " << after.Move;
    EXPECT_NEAR(seam.Turn, turn, 0.1 * turn + 1e-6)
      << "turns " << before.Turn << ", " << after.Turn;
    // The bend's triangle wave of 20 frames steps on across the seam.
    EXPECT_FLOAT_EQ(std::abs(poses[last].Amplitude - poses[0].Amplitude), 1.0f / 11);
  }
}
