/*=========================================================================

  Program:   Fish animation programs
  Module:    EditorBenchmark.cxx

=========================================================================*/
// The frame pace of pelagrin-swim --edit while a keyframe is dragged,
// against the program without the editor: a tool run by hand, not a test.
//
// It runs the real pelagrin-swim (its entry, SwimFishPath) in the tool, with the test harness's
// interactor, on a positions-only knot of 100 keyframes (4,000 frames a cycle), and times, in one
// run:
//   - the animation without the editor: the first frames of its cycle (the
//     rest of the cycle still runs, undrawn);
//   - with --edit, frames with the editor idle and frames while a keyframe
//     is dragged round a small circle, a mouse move before every frame
//     (each frame then reads the file again, builds the trajectory, its
//     samples, the tube and the markers, and, at most four times a second,
//     the report's warnings), in alternating blocks, so that both see the
//     same load of a shared machine;
//   - what one change costs, part by part: the document's move (the reader
//     included), the reader alone and the report's analysis.
// It prints the frames per second and their ratios.
//
// Usage, from a build tree (Release) on a display, e.g. a virtual one:
//   Xvfb :58 -screen 0 1280x1024x24 -nolisten tcp &
//   DISPLAY=:58 <build>/bench/EditorBenchmark [--frames N]
//   kill <the Xvfb's process id>
// --frames N: frames timed in each way (default 800).

#include "FishSwim.h"
#include "KeyFrameDocument.h"
#include "KeyFrameFile.h"
#include "PathAnalysis.h"
#include "ProgramHarness.h"

#include "vtkActor.h"
#include "vtkActorCollection.h"
#include "vtkAlgorithm.h"
#include "vtkCommand.h"
#include "vtkGlyph3D.h"
#include "vtkMapper.h"
#include "vtkNew.h"
#include "vtkPolyData.h"
#include "vtkRenderWindow.h"
#include "vtkRenderWindowInteractor.h"
#include "vtkRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef PELAGRIN_RUN_DIR
#define PELAGRIN_RUN_DIR "."
#endif

namespace
{
constexpr int KeyFrames = 100;
constexpr int WarmUpFrames = 30;
constexpr int Blocks = 16;

double Now()
{
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A trefoil knot about 8 units across, positions only: its heading turns
// twice round, so it is swum once, 40 frames per keyframe.
std::string KnotText()
{
  std::string text = "time,x,y,z\n";
  for (int i = 0; i < KeyFrames; ++i)
  {
    const double a = 2.0 * M_PI * i / KeyFrames;
    char row[96];
    std::snprintf(row, sizeof(row), "%d,%.4f,%.4f,%.4f\n", i,
      1.33 * (std::sin(a) + 2 * std::sin(2 * a)), 1.33 * (std::cos(a) - 2 * std::cos(2 * a)),
      -1.33 * std::sin(3 * a));
    text += row;
  }
  return text;
}

// The marker of keyframe `index` on the screen, from the scene's glyphs.
bool MarkerOnScreen(vtkRenderer* renderer, int index, int at[2])
{
  vtkActorCollection* actors = renderer->GetActors();
  actors->InitTraversal();
  while (vtkActor* actor = actors->GetNextActor())
  {
    auto* glyphs = vtkGlyph3D::SafeDownCast(actor->GetMapper()->GetInputAlgorithm());
    auto* points = glyphs ? vtkPolyData::SafeDownCast(glyphs->GetInputDataObject(0, 0)) : nullptr;
    if (points && points->GetNumberOfPoints() > index)
    {
      double p[3], display[3];
      points->GetPoint(index, p);
      renderer->SetWorldPoint(p[0], p[1], p[2], 1);
      renderer->WorldToDisplay();
      renderer->GetDisplayPoint(display);
      at[0] = static_cast<int>(std::lround(display[0]));
      at[1] = static_cast<int>(std::lround(display[1]));
      return true;
    }
  }
  return false;
}

// Frames per second of pelagrin-swim without the editor: the frames after
// the warm-up, drawn; the rest of the cycle is left undrawn.
double PlainFramesPerSecond(const std::string& file, int frames)
{
  std::vector<double> ends;
  ProgramHooks hooks;
  hooks.DrawFrame = [&](int frame) { return frame <= WarmUpFrames + frames; };
  hooks.OnRender = [&](vtkRenderWindow*, int frame)
  {
    if (frame >= WarmUpFrames && frame <= WarmUpFrames + frames)
    {
      ends.push_back(Now());
    }
  };
  RunProgram(
    hooks,
    [&] {
      return CallEntry(SwimFishPath, { "pelagrin-swim", file, "--cycles", "1" });
    },
    PELAGRIN_RUN_DIR);
  return ends.size() > 1 ? (ends.size() - 1) / (ends.back() - ends.front()) : 0;
}

struct EditorPace
{
  // Frames per second, and the median frame in milliseconds.
  double Idle = 0, Dragging = 0;
  double IdleMedian = 0, DraggingMedian = 0;
  // The dragged frames, those that rebuilt the path, and the milliseconds
  // of such a frame in the path's filters.
  int DraggedFrames = 0;
  int Rebuilds = 0;
  double Tube = 0;
  double Markers = 0;
};

double Median(std::vector<double> values)
{
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// Sums the time an algorithm spends executing.
class ExecutionTime : public vtkCommand
{
public:
  static ExecutionTime* New() { return new ExecutionTime; }
  void Execute(vtkObject*, unsigned long event, void*) override
  {
    if (event == vtkCommand::StartEvent)
    {
      this->Started = Now();
    }
    else if (this->Counting)
    {
      this->Seconds += Now() - this->Started;
      ++this->Runs;
    }
  }
  void Watch(vtkAlgorithm* algorithm)
  {
    algorithm->AddObserver(vtkCommand::StartEvent, this);
    algorithm->AddObserver(vtkCommand::EndEvent, this);
  }
  bool Counting = false;
  double Seconds = 0;
  int Runs = 0;

private:
  double Started = 0;
};

vtkAlgorithm* FindActorInput(vtkRenderer* renderer, bool (*is)(vtkAlgorithm*))
{
  vtkActorCollection* actors = renderer->GetActors();
  actors->InitTraversal();
  while (vtkActor* actor = actors->GetNextActor())
  {
    vtkAlgorithm* input = actor->GetMapper()->GetInputAlgorithm();
    if (input && is(input))
    {
      return input;
    }
  }
  return nullptr;
}

// Frames per second of pelagrin-swim --edit, idle and while keyframe 50 is
// dragged round a circle of 30 pixels, in alternating blocks.
EditorPace EditorFramesPerSecond(const std::string& file, int frames)
{
  EditorPace pace;
  ProgramHooks hooks;
  hooks.OnStart = [&](vtkRenderWindowInteractor* interactor)
  {
    vtkRenderer* renderer = FindSceneRenderer(interactor->GetRenderWindow());
    const auto frame = [&] { interactor->InvokeEvent(vtkCommand::TimerEvent); };
    for (int i = 0; i < WarmUpFrames; ++i)
    {
      frame();
    }
    int at[2];
    if (!MarkerOnScreen(renderer, KeyFrames / 2, at))
    {
      std::fprintf(stderr, "EditorBenchmark: no keyframe markers in the scene\n");
      return;
    }
    vtkNew<ExecutionTime> tube, markers;
    tube->Watch(
      FindActorInput(renderer, [](vtkAlgorithm* a) { return a->IsA("vtkTubeFilter") != 0; }));
    markers->Watch(
      FindActorInput(renderer, [](vtkAlgorithm* a) { return a->IsA("vtkGlyph3D") != 0; }));
    double idle = 0, dragging = 0;
    std::vector<double> idleFrames, dragFrames;
    const int perBlock = frames / Blocks;
    int step = 0;
    for (int block = 0; block < Blocks; ++block)
    {
      double start = Now();
      for (int i = 0; i < perBlock; ++i)
      {
        const double frameStart = Now();
        frame();
        idleFrames.push_back(Now() - frameStart);
      }
      idle += Now() - start;

      // Pressed where the marker is now, and round a circle from there.
      MarkerOnScreen(renderer, KeyFrames / 2, at);
      interactor->SetEventInformation(at[0], at[1], 0, 0, 0, 0, nullptr);
      interactor->InvokeEvent(vtkCommand::LeftButtonPressEvent);
      start = Now();
      tube->Counting = markers->Counting = true;
      for (int i = 0; i < perBlock; ++i, ++step)
      {
        const double a = 0.05 * step;
        interactor->SetEventInformation(static_cast<int>(at[0] + 30 * std::cos(a) - 30),
          static_cast<int>(at[1] + 30 * std::sin(a)), 0, 0, 0, 0, nullptr);
        interactor->InvokeEvent(vtkCommand::MouseMoveEvent);
        const double frameStart = Now();
        frame();
        dragFrames.push_back(Now() - frameStart);
      }
      dragging += Now() - start;
      tube->Counting = markers->Counting = false;
      interactor->InvokeEvent(vtkCommand::LeftButtonReleaseEvent);
    }
    pace.Idle = Blocks * perBlock / idle;
    pace.Dragging = Blocks * perBlock / dragging;
    pace.IdleMedian = 1000 * Median(idleFrames);
    pace.DraggingMedian = 1000 * Median(dragFrames);
    pace.DraggedFrames = Blocks * perBlock;
    pace.Rebuilds = tube->Runs;
    pace.Tube = 1000 * tube->Seconds / std::max(1, tube->Runs);
    pace.Markers = 1000 * markers->Seconds / std::max(1, markers->Runs);
    // The last press was on the marker, which followed the cursor; the
    // path has it once the button is released.
    frame();
    const int pressed[2] = { at[0], at[1] };
    MarkerOnScreen(renderer, KeyFrames / 2, at);
    const double a = 0.05 * (step - 1);
    std::printf("the dragged marker is %.1f pixels from the cursor\n",
      std::hypot(
        at[0] - (pressed[0] + 30 * std::cos(a) - 30), at[1] - (pressed[1] + 30 * std::sin(a))));
  };
  RunProgram(
    hooks,
    [&] {
      return CallEntry(SwimFishPath, { "pelagrin-swim", file, "--edit" });
    },
    PELAGRIN_RUN_DIR);
  return pace;
}

// Milliseconds per call of what a change costs, part by part.
template <typename TWork>
double Milliseconds(int repeats, const TWork& work)
{
  const double start = Now();
  for (int i = 0; i < repeats; ++i)
  {
    work(i);
  }
  return 1000 * (Now() - start) / repeats;
}

void PrintChangeCosts(const std::string& text)
{
  KeyFrameDocument document;
  std::string error;
  document.Open("knot.csv", text, error);
  const int line = document.GetPath().Lines[KeyFrames / 2];
  const FishKeyFrame key = document.GetPath().KeyFrames[KeyFrames / 2];
  const double move = Milliseconds(200,
    [&](int i)
    {
      const float p[3] = { key.X + 0.001f * (i % 7), key.Y, key.Z };
      document.Move(line, p, KeyFrameDocument::Step::Continue, error);
    });
  const double read = Milliseconds(200,
    [&](int)
    {
      KeyFramePath path;
      ParseKeyFrameText("knot.csv", text, path, error);
    });
  const double analysis = Milliseconds(50, [&](int) { PathAnalysis analysis(document.GetPath()); });
  std::printf("one change of a %d-keyframe path: the document's move %.2f ms (of which the reader "
              "%.2f ms), the report's analysis %.2f ms\n",
    KeyFrames, move, read, analysis);
}
} // namespace

int main(int argc, char* argv[])
{
  int frames = 800;
  for (int i = 1; i < argc; ++i)
  {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
    {
      frames = std::max(Blocks, std::atoi(argv[++i]));
    }
    else
    {
      std::fprintf(stderr, "usage: EditorBenchmark [--frames N] (on a display)\n");
      return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
    }
  }
  const std::string text = KnotText();
  const std::string file = "/tmp/editor-benchmark-" + std::to_string(getpid()) + ".csv";
  FILE* out = std::fopen(file.c_str(), "w");
  std::fputs(text.c_str(), out);
  std::fclose(out);

  PrintChangeCosts(text);
  const double plain = PlainFramesPerSecond(file, frames);
  const EditorPace editor = EditorFramesPerSecond(file, frames);

  std::remove(file.c_str());
  std::printf("frames per second, %d-keyframe path: without the editor %.1f; with it idle %.1f; "
              "dragging a keyframe every frame %.1f (median frames: idle %.1f ms, dragging %.1f "
              "ms)\n",
    KeyFrames, plain, editor.Idle, editor.Dragging, editor.IdleMedian, editor.DraggingMedian);
  std::printf("the path rebuilt at %d of %d dragged frames; such a frame's filters: the tube %.2f "
              "ms, the markers' glyphs %.2f ms\n",
    editor.Rebuilds, editor.DraggedFrames, editor.Tube, editor.Markers);
  std::printf("dragging / without the editor: %.2f; dragging / idle: %.2f\n",
    editor.Dragging / plain, editor.Dragging / editor.Idle);
  return 0;
}
