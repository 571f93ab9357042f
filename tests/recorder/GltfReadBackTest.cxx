// The exported animation of pelagrin-eight read back against the program's
// own run, taken in this process as the program tests take it. The export
// cases (export_cases.sh) make the files and run this test on them:
//
//   PELAGRIN_GLB         the .glb that pelagrin-record wrote of one cycle
//   PELAGRIN_PAGE_SHOTS  two screenshots of the web page, at #t=0 and at
//                        half a cycle ("start.png half.png")
//
// VTK's own glTF reader, animated at the frames' times, must give the fish's
// points where the program's pipeline put them; the animation's keys must be
// the program's frames; and the page must show the fish where the program's
// window shows it, over the same picture.
#include "FishPipeline.h"
#include "ProgramHarness.h"
#include "ProgramUnderTest.h"
#include "WindowPictures.h"

#include "vtkShapeTransform.h"

#include "vtkActor.h"
#include "vtkCamera.h"
#include "vtkCompositeDataIterator.h"
#include "vtkDataSetMapper.h"
#include "vtkGLTFReader.h"
#include "vtkImageData.h"
#include "vtkLinearTransform.h"
#include "vtkMath.h"
#include "vtkMatrix4x4.h"
#include "vtkMultiBlockDataSet.h"
#include "vtkNew.h"
#include "vtkPNGReader.h"
#include "vtkPointSet.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"
#include "vtkSmartPointer.h"
#include "vtkStaticPointLocator.h"
#include "vtkTransformPolyDataFilter.h"

#include <tiny_gltf.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int Fps = 60;
constexpr int FramesPerCycle = 320;
constexpr int HalfCycle = FramesPerCycle / 2;
// Frames whose fish is read back: the start, the first peak of the bend,
// a turn of the path, half a cycle and the last frame, in the closing
// segment.
const std::vector<int> ReadFrames = { 0, 1, 10, 85, HalfCycle, 239, FramesPerCycle - 1 };
// Single precision: a float of the scene's size (up to 4 or so) holds about
// 5e-7; the reader composes the root's, the pose's and the model's turns in
// single precision.
constexpr double PointTolerance = 2e-6;

std::string Input(const char* name)
{
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The program's fish at one frame: its textured body and coloured parts as
// the program's thresholds give them to the mappers, in the path's frame.
struct FishFrame
{
  vtkSmartPointer<vtkPoints> Body;
  vtkSmartPointer<vtkPoints> Coloured;
};

// What the window showed at a frame: which pixels the fish covers, which
// ones the path's tube and markers cover, and the picture as drawn.
struct FramePixels
{
  int Width = 0;
  int Height = 0;
  std::vector<bool> Fish;
  std::vector<bool> Path;
  std::vector<Colour> Shown;
};

struct ProgramRun
{
  int Status = -99;
  std::vector<float> Amplitudes;                // every frame of the first cycle
  std::vector<std::array<double, 3>> Positions; // the pose's translation, likewise
  std::map<int, FishFrame> Fish;
  std::map<int, FramePixels> Pixels;
  std::array<double, 3> CameraPosition{};
  double ViewAngle = 0;
};

ProgramRun* TheRun = nullptr;

vtkSmartPointer<vtkPoints> PointsOf(vtkActor* actor)
{
  auto points = vtkSmartPointer<vtkPoints>::New();
  points->DeepCopy(vtkPointSet::SafeDownCast(actor->GetMapper()->GetInputAsDataSet())->GetPoints());
  return points;
}

// The window read back with and without the fish, and with the scene not
// drawn at all.
FramePixels Capture(vtkRenderWindow* window)
{
  vtkRenderer* scene = FindSceneRenderer(window);
  const FishPipeline fish = FindFish(scene);
  Screenshot with(window);
  fish.TexturedActor->VisibilityOff();
  fish.ColouredActor->VisibilityOff();
  Screenshot without(window);
  scene->DrawOff();
  Screenshot pictureOnly(window);
  scene->DrawOn();
  fish.TexturedActor->VisibilityOn();
  fish.ColouredActor->VisibilityOn();

  FramePixels pixels;
  pixels.Width = with.GetWidth();
  pixels.Height = with.GetHeight();
  for (int y = 0; y < pixels.Height; ++y)
  {
    for (int x = 0; x < pixels.Width; ++x)
    {
      pixels.Fish.push_back(ColourDistance(with.At(x, y), without.At(x, y)) > 30);
      pixels.Path.push_back(ColourDistance(without.At(x, y), pictureOnly.At(x, y)) > 0);
      pixels.Shown.push_back(with.At(x, y));
    }
  }
  return pixels;
}

bool IsDrawn(int frame)
{
  return frame == 0 || frame == HalfCycle;
}

class ProgramEnvironment : public ::testing::Environment
{
public:
  void SetUp() override
  {
    TheRun = new ProgramRun;
    ProgramRun& run = *TheRun;
    ProgramHooks hooks;
    hooks.OnRender = [&run](vtkRenderWindow* window, int frame)
    {
      if (frame < 0 || frame >= FramesPerCycle)
      {
        return;
      }
      const FishPipeline fish = FindFish(FindSceneRenderer(window));
      run.Amplitudes.push_back(fish.Shape->GetAmplitude());
      vtkMatrix4x4* pose =
        vtkLinearTransform::SafeDownCast(fish.PoseFilter->GetTransform())->GetMatrix();
      run.Positions.push_back(
        { pose->GetElement(0, 3), pose->GetElement(1, 3), pose->GetElement(2, 3) });
      if (std::find(ReadFrames.begin(), ReadFrames.end(), frame) != ReadFrames.end())
      {
        run.Fish[frame] = { PointsOf(fish.TexturedActor), PointsOf(fish.ColouredActor) };
      }
      if (IsDrawn(frame))
      {
        run.Pixels[frame] = Capture(window);
      }
    };
    hooks.DrawFrame = IsDrawn;
    hooks.OnStart = [&run](vtkRenderWindowInteractor* interactor)
    {
      vtkCamera* camera = FindSceneRenderer(interactor->GetRenderWindow())->GetActiveCamera();
      camera->GetPosition(run.CameraPosition.data());
      run.ViewAngle = camera->GetViewAngle();
    };
    run.Status = RunProgram(hooks, RunProgramUnderTest);
  }

  void TearDown() override
  {
    delete TheRun;
    TheRun = nullptr;
  }
};
::testing::Environment* const Environment =
  ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

const ProgramRun& Recorded()
{
  return *TheRun;
}

// A point of the scene (+z up) where glTF's root node puts it (+y up).
std::array<double, 3> YUp(const double p[3])
{
  return { p[0], p[2], -p[1] };
}

// The largest distance from a point of `from` to the nearest point of `to`.
double FarthestFromNearest(vtkPoints* from, vtkPoints* to)
{
  vtkNew<vtkPolyData> data;
  data->SetPoints(to);
  vtkNew<vtkStaticPointLocator> locator;
  locator->SetDataSet(data);
  locator->BuildLocator();
  double farthest = 0;
  for (vtkIdType i = 0; i < from->GetNumberOfPoints(); ++i)
  {
    double p[3];
    double q[3];
    from->GetPoint(i, p);
    to->GetPoint(locator->FindClosestPoint(p), q);
    farthest = std::max(farthest, std::sqrt(vtkMath::Distance2BetweenPoints(p, q)));
  }
  return farthest;
}

vtkSmartPointer<vtkPoints> InGltfAxes(vtkPoints* points)
{
  auto turned = vtkSmartPointer<vtkPoints>::New();
  for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i)
  {
    const std::array<double, 3> p = YUp(points->GetPoint(i));
    turned->InsertNextPoint(p.data());
  }
  return turned;
}

// The leaves of the reader's output, in the file's node order: the fish's
// body and coloured parts first.
std::vector<vtkPointSet*> Leaves(vtkMultiBlockDataSet* blocks)
{
  std::vector<vtkPointSet*> leaves;
  vtkSmartPointer<vtkCompositeDataIterator> it;
  it.TakeReference(blocks->NewIterator());
  for (it->InitTraversal(); !it->IsDoneWithTraversal(); it->GoToNextItem())
  {
    leaves.push_back(vtkPointSet::SafeDownCast(it->GetCurrentDataObject()));
  }
  return leaves;
}

std::vector<float> Floats(const tinygltf::Model& model, int accessorIndex)
{
  const tinygltf::Accessor& accessor = model.accessors[accessorIndex];
  const tinygltf::BufferView& view = model.bufferViews[accessor.bufferView];
  const int components = tinygltf::GetNumComponentsInType(accessor.type);
  const auto* first = reinterpret_cast<const float*>(
    model.buffers[view.buffer].data.data() + view.byteOffset + accessor.byteOffset);
  return std::vector<float>(first, first + accessor.count * components);
}

int NodeNamed(const tinygltf::Model& model, const std::string& name)
{
  for (std::size_t i = 0; i < model.nodes.size(); ++i)
  {
    if (model.nodes[i].name == name)
    {
      return static_cast<int>(i);
    }
  }
  return -1;
}

vtkSmartPointer<vtkImageData> ReadPng(const std::string& path)
{
  vtkNew<vtkPNGReader> reader;
  reader->SetFileName(path.c_str());
  reader->Update();
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->DeepCopy(reader->GetOutput());
  return image;
}

Colour PixelOf(vtkImageData* image, int x, int y)
{
  auto* p = static_cast<unsigned char*>(image->GetScalarPointer(x, y, 0));
  return { p[0], p[1], p[2] };
}
} // namespace

TEST(GltfReadBack, TheProgramRanItsTenCycles)
{
  EXPECT_EQ(Recorded().Status, 0);
  ASSERT_EQ(Recorded().Amplitudes.size(), static_cast<std::size_t>(FramesPerCycle));
  ASSERT_EQ(Recorded().Fish.size(), ReadFrames.size());
}

TEST(GltfReadBack, VtksReaderPutsTheFishWhereTheProgramDoes)
{
  const std::string glb = Input("PELAGRIN_GLB");
  ASSERT_FALSE(glb.empty()) << "PELAGRIN_GLB names no file";
  for (const auto& [frame, fish] : Recorded().Fish)
  {
    SCOPED_TRACE("frame " + std::to_string(frame));
    // A reader for each time: VTK 9.1's reader, updated to a second time,
    // gives a mesh's first primitive the geometry of its second.
    vtkNew<vtkGLTFReader> reader;
    reader->SetFileName(glb.c_str());
    reader->SetFrameRate(Fps);
    reader->ApplyDeformationsToGeometryOn();
    reader->UpdateInformation();
    ASSERT_EQ(reader->GetNumberOfAnimations(), 1);
    reader->EnableAnimation(0);
    reader->UpdateTimeStep(static_cast<double>(frame) / Fps);
    const std::vector<vtkPointSet*> leaves = Leaves(reader->GetOutput());
    ASSERT_GE(leaves.size(), 2u);

    // The body: the threshold's points, one for one, in its order.
    vtkPoints* body = leaves[0]->GetPoints();
    ASSERT_EQ(body->GetNumberOfPoints(), fish.Body->GetNumberOfPoints());
    double largest = 0;
    for (vtkIdType i = 0; i < body->GetNumberOfPoints(); ++i)
    {
      const std::array<double, 3> expected = YUp(fish.Body->GetPoint(i));
      const double* read = body->GetPoint(i);
      for (int k = 0; k < 3; ++k)
      {
        largest = std::max(largest, std::abs(read[k] - expected[k]));
      }
    }
    EXPECT_LT(largest, PointTolerance);

    // The coloured parts: a vertex for each of a point's colours, so the
    // same points as a set, each within the tolerance of one of the other.
    vtkSmartPointer<vtkPoints> coloured = InGltfAxes(fish.Coloured);
    vtkPoints* read = leaves[1]->GetPoints();
    EXPECT_GE(read->GetNumberOfPoints(), coloured->GetNumberOfPoints());
    EXPECT_LT(FarthestFromNearest(read, coloured), PointTolerance);
    EXPECT_LT(FarthestFromNearest(coloured, read), PointTolerance);
  }
}

TEST(GltfReadBack, KeysAreTheProgramsFramesAndTheCamerasView)
{
  tinygltf::TinyGLTF gltf;
  tinygltf::Model model;
  std::string error;
  std::string warning;
  ASSERT_TRUE(gltf.LoadBinaryFromFile(&model, &error, &warning, Input("PELAGRIN_GLB"))) << error;
  ASSERT_EQ(model.animations.size(), 1u);
  const tinygltf::Animation& swim = model.animations[0];
  const int pose = NodeNamed(model, "fish pose");
  const int fish = NodeNamed(model, "fish");
  std::map<std::string, std::vector<float>> keys;
  std::vector<float> times;
  for (const tinygltf::AnimationChannel& channel : swim.channels)
  {
    EXPECT_EQ(channel.target_node, channel.target_path == "weights" ? fish : pose);
    const tinygltf::AnimationSampler& sampler = swim.samplers[channel.sampler];
    EXPECT_EQ(sampler.interpolation, "LINEAR");
    keys[channel.target_path] = Floats(model, sampler.output);
    times = Floats(model, sampler.input);
  }
  ASSERT_EQ(keys.size(), 3u);

  // One key a frame at the frame's time, and a closing key one frame later
  // where the next cycle starts.
  const std::size_t count = FramesPerCycle + 1;
  ASSERT_EQ(times.size(), count);
  ASSERT_EQ(keys["weights"].size(), count);
  ASSERT_EQ(keys["translation"].size(), 3 * count);
  ASSERT_EQ(keys["rotation"].size(), 4 * count);
  for (std::size_t i = 0; i < count; ++i)
  {
    SCOPED_TRACE("key " + std::to_string(i));
    const std::size_t frame = i % FramesPerCycle;
    EXPECT_FLOAT_EQ(times[i], static_cast<float>(i) / Fps);
    EXPECT_EQ(keys["weights"][i], Recorded().Amplitudes[frame]);
    for (int k = 0; k < 3; ++k)
    {
      EXPECT_EQ(keys["translation"][3 * i + k], static_cast<float>(Recorded().Positions[frame][k]));
    }
    // Rotations kept on one side, so that the interpolation between
    // neighbours turns the short way.
    if (i > 0)
    {
      double dot = 0;
      for (int k = 0; k < 4; ++k)
      {
        dot += keys["rotation"][4 * i + k] * keys["rotation"][4 * (i - 1) + k];
      }
      EXPECT_GT(dot, 0.9);
    }
  }

  // The scene camera where the program's stands, under the root node, in
  // the scene's own axes.
  const int camera = NodeNamed(model, "scene camera");
  ASSERT_GE(camera, 0);
  for (int k = 0; k < 3; ++k)
  {
    EXPECT_NEAR(model.nodes[camera].translation[k], Recorded().CameraPosition[k], 1e-9);
  }
  const tinygltf::PerspectiveCamera& lens = model.cameras[model.nodes[camera].camera].perspective;
  EXPECT_NEAR(lens.yfov, vtkMath::RadiansFromDegrees(Recorded().ViewAngle), 1e-12);
  EXPECT_NEAR(lens.aspectRatio, 640.0 / 480.0, 1e-12);
}

// The page's two screenshots differ where the fish is at either time: that
// must be where the program's window shows the fish at frames 0 and 160.
// Elsewhere (off the fish and the path, whose tube the page lights a little
// differently) the page shows the program's picture.
TEST(GltfReadBack, PageShowsTheFishWhereTheProgramDoes)
{
  std::istringstream shots(Input("PELAGRIN_PAGE_SHOTS"));
  std::string startShot;
  std::string halfShot;
  ASSERT_TRUE(shots >> startShot >> halfShot) << "PELAGRIN_PAGE_SHOTS names no screenshots";
  const vtkSmartPointer<vtkImageData> start = ReadPng(startShot);
  const vtkSmartPointer<vtkImageData> half = ReadPng(halfShot);
  const FramePixels& atStart = Recorded().Pixels.at(0);
  const FramePixels& atHalf = Recorded().Pixels.at(HalfCycle);
  ASSERT_EQ(start->GetDimensions()[0], atStart.Width);
  ASSERT_EQ(start->GetDimensions()[1], atStart.Height);
  ASSERT_EQ(half->GetDimensions()[0], atStart.Width);

  int fishInProgram = 0;
  int fishInPage = 0;
  int both = 0;
  int picturePixels = 0;
  int pictureMismatches = 0;
  for (int y = 0; y < atStart.Height; ++y)
  {
    for (int x = 0; x < atStart.Width; ++x)
    {
      const std::size_t i = static_cast<std::size_t>(y) * atStart.Width + x;
      const bool program = atStart.Fish[i] || atHalf.Fish[i];
      const bool page = ColourDistance(PixelOf(start, x, y), PixelOf(half, x, y)) > 30;
      fishInProgram += program;
      fishInPage += page;
      both += program && page;
      if (!program && !page && !atStart.Path[i])
      {
        ++picturePixels;
        pictureMismatches += ColourDistance(PixelOf(start, x, y), atStart.Shown[i]) > 24;
      }
    }
  }
  ASSERT_GT(fishInProgram, 1000);
  // The fish's outline is drawn a little differently (the page smooths its
  // edges); its body lies where the program's does.
  const double overlap = static_cast<double>(both) / (fishInProgram + fishInPage - both);
  EXPECT_GT(overlap, 0.8) << both << " pixels in common of " << fishInProgram << " (program) and "
                          << fishInPage << " (page)";
  EXPECT_LT(pictureMismatches, picturePixels / 50)
    << pictureMismatches << " of " << picturePixels << " picture pixels differ";
}
