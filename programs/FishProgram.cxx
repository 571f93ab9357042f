/*=========================================================================

  Program:   Fish animation programs
  Module:    FishProgram.cxx

=========================================================================*/
// RunFishProgram: the order of the phases (FishScene.h) and the interaction
// once the animation is over. The scene owns everything the phases make, so
// that every way out releases it.
#include "FishProgram.h"

#include "FishLiveScene.h"
#include "FishScene.h"
#include "XDisplay.h"
#include "vtkTrajectory.h"

#include "vtkActor.h"
#include "vtkBMPReader.h"
#include "vtkCallbackCommand.h"
#include "vtkCellArray.h"
#include "vtkGlyph3D.h"
#include "vtkImageActor.h"
#include "vtkNew.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkPolyDataMapper.h"
#include "vtkRenderWindow.h"
#include "vtkRenderWindowInteractor.h"
#include "vtkRenderer.h"
#include "vtkSphereSource.h"
#include "vtkTubeFilter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

namespace fishprogram
{
//------------------------------------------------------------------------------
Scene::Scene(const FishDataFiles& files)
  : Fish(files)
  , Trajectory(vtkSmartPointer<vtkTrajectory>::New())
{
}

//------------------------------------------------------------------------------
Scene::~Scene() = default;
} // namespace fishprogram

namespace
{
using fishprogram::Scene;

//------------------------------------------------------------------------------
// VTK 9.1's X interactor, left to itself, tears the window down when the user
// asks to leave (the window's close button or the exit key) and then goes on
// polling the closed display, which crashes. Ending the event loop ourselves
// lets Start return normally; the window is released with the scene.
void EndEventLoop(vtkObject* caller, unsigned long, void*, void*)
{
  static_cast<vtkRenderWindowInteractor*>(caller)->SetDone(true);
}

//------------------------------------------------------------------------------
void EndEventLoopOnExit(Scene& scene)
{
  vtkNew<vtkCallbackCommand> onExit;
  onExit->SetCallback(EndEventLoop);
  scene.Interactor->AddObserver(vtkCommand::ExitEvent, onExit);
}

//------------------------------------------------------------------------------
void Interact(Scene& scene)
{
  EndEventLoopOnExit(scene);
  scene.Interactor->Initialize();
  scene.Interactor->Start();
}

//------------------------------------------------------------------------------
// The live scene and the timer whose ticks show its frames.
struct LiveTicks
{
  FishLiveScene* Live;
  int Timer;
};

// A tick of the live scene's own timer, or one without a timer's id (as a
// caller of the event gives it); the interaction style's timers (VTK's
// joystick style turns the camera on one while a button is held) are not
// the animation's.
void ShowNextLiveFrame(vtkObject*, unsigned long, void* clientData, void* callData)
{
  const auto* ticks = static_cast<LiveTicks*>(clientData);
  const auto* timer = static_cast<int*>(callData);
  if (!timer || *timer == ticks->Timer)
  {
    ticks->Live->Tick();
  }
}

//------------------------------------------------------------------------------
// The frames follow each other as fast as they are drawn, as the animation's
// do; the timer only gives the event loop its turn between them.
void SwimLive(Scene& scene, const FishProgramConstants& constants, const FishProgramRun& run)
{
  constexpr unsigned long TickMilliseconds = 1;
  FishLiveScene live(scene, constants);
  run.Live(live);
  LiveTicks ticks = { &live, 0 };
  vtkNew<vtkCallbackCommand> onTick;
  onTick->SetCallback(ShowNextLiveFrame);
  onTick->SetClientData(&ticks);
  const unsigned long ticking = scene.Interactor->AddObserver(vtkCommand::TimerEvent, onTick);
  EndEventLoopOnExit(scene);
  scene.Interactor->Initialize();
  ticks.Timer = scene.Interactor->CreateRepeatingTimer(TickMilliseconds);
  scene.Interactor->Start();
  scene.Interactor->RemoveObserver(ticking);
}

//------------------------------------------------------------------------------
FishSceneParts PartsOf(Scene& scene, const FishProgramConstants& constants)
{
  return { &scene.Fish, scene.Window, scene.SceneRenderer, scene.BackgroundRenderer,
    scene.BackgroundActor, scene.TubeActor, scene.MarkerActor, constants.ShowPath,
    scene.FishScale };
}

//------------------------------------------------------------------------------
// VTK's X window aborts the process when it cannot reach its display; a
// user over SSH, say, gets this line instead. The connection opened here is
// the one the window draws on.
bool DisplayIsReachable()
{
  std::string why;
  if (OpenXDisplay(why))
  {
    return true;
  }
  const char* program = program_invocation_short_name;
  std::fprintf(stderr,
    "%s: there is no X display to open the window on (%s); run it on a desktop, or on a "
    "virtual display: xvfb-run -a %s\n",
    program, why.c_str(), program);
  return false;
}
} // namespace

//------------------------------------------------------------------------------
int SamplesOfPass(int segments, int cap)
{
  const long long samples = static_cast<long long>(SamplesPerKeyFrame) * segments;
  return static_cast<int>(std::max(2LL, std::min(samples, static_cast<long long>(cap))));
}

//------------------------------------------------------------------------------
int FramesPerCycle(const FishProgramConstants& constants)
{
  const int segments = constants.Pass ? constants.Pass->Segments : constants.NumberOfKeyFrames;
  return constants.FramesPerCycle == FishProgramConstants::FramesPerPathSample
    ? SamplesOfPass(segments, constants.MaxFramesPerCycle)
    : constants.FramesPerCycle;
}

//------------------------------------------------------------------------------
int RunFishProgram(const FishProgramConstants& constants, const FishProgramRun& run)
{
  using namespace fishprogram;
  FishDataFiles files;
  if (!LocateFishDataFiles(files) || !DisplayIsReachable())
  {
    return 1;
  }
  Scene scene(files);
  scene.MaxFrames = constants.MaxFramesPerCycle;
  if (constants.Pass)
  {
    UsePathPass(scene, *constants.Pass);
  }
  else
  {
    CreateTrajectory(scene, constants.KeyFrames, constants.NumberOfKeyFrames);
  }
  BuildKeyFrameMarkers(scene);
  BuildPathTube(scene);
  BuildBackground(scene);
  OpenWindow(scene, constants, run);
  SamplePath(scene);

  if (scene.Fish.ReadDeformationData() == DeformationDataOutcome::Malformed)
  {
    return -1;
  }
  if (!scene.Fish.BuildParts())
  {
    return 1;
  }
  SizeFish(scene, constants);
  scene.Fish.AddActorsTo(scene.SceneRenderer);
  ShowPath(scene, constants);
  scene.Window->Render();
  PlaceSceneCamera(scene, constants);
  PlaceFishAtStart(scene);
  scene.Window->Render();

  if (run.BeforeAnimation)
  {
    run.BeforeAnimation(PartsOf(scene, constants));
  }
  if (run.Live)
  {
    SwimLive(scene, constants, run);
    return 0;
  }
  Animate(scene, constants, run);

  if (run.Interact)
  {
    Interact(scene);
  }
  return 0;
}
