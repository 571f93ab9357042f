/*=========================================================================

  Program:   Fish animation programs
  Module:    FishPathScene.cxx

=========================================================================*/
// The path the fish swims and the window it swims in: the trajectory through
// the program's keyframes, its keyframe markers and path tube, the picture
// behind, the window with its two layers, and the samples along the path.
#include "FishScene.h"
#include "FishSceneSettings.h"
#include "XDisplay.h"

#include "vtkTrajectory.h"

#include "vtkActor.h"
#include "vtkBMPReader.h"
#include "vtkCellArray.h"
#include "vtkGlyph3D.h"
#include "vtkImageActor.h"
#include "vtkImageData.h"
#include "vtkImageMapper3D.h"
#include "vtkNew.h"
#include "vtkOpenGLRenderWindow.h"
#include "vtkOpenGLState.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkPolyDataMapper.h"
#include "vtkProperty.h"
#include "vtkRenderWindow.h"
#include "vtkRenderWindowInteractor.h"
#include "vtkRenderer.h"
#include "vtkSphereSource.h"
#include "vtkTubeFilter.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace fishprogram
{
namespace
{

// The path's tube and keyframe markers beside a fish of its own size.
constexpr double MarkerRadius = 0.04;
constexpr double TubeRadius = 0.02;

// VTK draws layer 0 first and higher layers on top of it: the picture goes
// on the deepest layer, the fish and the path above it.
constexpr int BackgroundLayer = 0;
constexpr int SceneLayer = 1;

//------------------------------------------------------------------------------
void SetShading(vtkActor* actor, double red, double green, double blue)
{
  vtkProperty* property = actor->GetProperty();
  property->SetDiffuseColor(red, green, blue);
  property->SetSpecular(0.3);
  property->SetSpecularPower(30);
}

//------------------------------------------------------------------------------
// Multisampling costs next to nothing where a GPU does it, but a software
// OpenGL renderer (Mesa's llvmpipe, softpipe or swrast: a virtual machine, a
// container, a machine without a display under Xvfb) shades every sample on
// the CPU, and there it more than doubles the frame. Which renderer draws is
// known only once the first render has made the OpenGL context, so it is
// asked then, by its name; the frames after it draw without multisampling on
// a software renderer. A renderer whose name cannot be read keeps the
// toolkit's default.
void DropMultisamplingOnSoftwareRenderer(vtkRenderWindow* window)
{
  auto* openGLWindow = vtkOpenGLRenderWindow::SafeDownCast(window);
  vtkOpenGLState* state = openGLWindow ? openGLWindow->GetState() : nullptr;
  if (!state)
  {
    return;
  }
  const std::string& renderer = state->GetRenderer();
  for (const char* software : { "llvmpipe", "softpipe", "swrast" })
  {
    if (renderer.find(software) != std::string::npos)
    {
      window->SetMultiSamples(0);
      return;
    }
  }
}

//------------------------------------------------------------------------------
// How many samples draw the pass, how many frames swim it, and their steps.
void PlanSamples(Scene& scene)
{
  scene.SampleCount = SamplesOfPass(scene.Segments, MaxTubeSamples);
  scene.PassFrames = SamplesOfPass(scene.Segments, scene.MaxFrames);
  scene.SampleStep = static_cast<float>(scene.PassDuration / (scene.SampleCount - 1));
  scene.TimeStep = static_cast<float>(scene.PassDuration / (scene.PassFrames - 1));
}

} // namespace

//------------------------------------------------------------------------------
void CreateTrajectory(Scene& scene, const FishKeyFrame* keyFrames, int count)
{
  for (int i = 0; i < count; ++i)
  {
    const FishKeyFrame& key = keyFrames[i];
    scene.Trajectory->AddKeyFrame(
      key.Time, key.X, key.Y, key.Z, key.Angle, key.Axis[0], key.Axis[1], key.Axis[2]);
  }
  scene.Trajectory->ClosedOn();
  // The closing segment lasts one time unit: the pass runs from the first
  // keyframe to one time unit past the last.
  vtkTrajectory* trajectory = scene.Trajectory;
  const int keys = trajectory->GetNumberOfKeyFrames();
  const float firstTime = trajectory->GetKeyFrameTime(0);
  const float span = trajectory->GetKeyFrameTime(keys - 1) - firstTime;
  const int closed = trajectory->GetClosed();
  scene.StartTime = firstTime;
  scene.PassDuration = closed + span;
  scene.PassLoops = true;
  scene.Segments = keys;
  scene.FirstKeyFrame = 0;
  scene.NumberOfKeyFrames = keys;
  PlanSamples(scene);
}

//------------------------------------------------------------------------------
void UsePathPass(Scene& scene, const FishPathPass& pass)
{
  scene.Trajectory = pass.Trajectory;
  scene.StartTime = pass.Start;
  scene.PassDuration = pass.Duration;
  scene.PassLoops = !pass.Open;
  scene.Segments = pass.Segments;
  scene.FirstKeyFrame = pass.FirstKeyFrame;
  scene.NumberOfKeyFrames = pass.NumberOfKeyFrames;
  PlanSamples(scene);
}

//------------------------------------------------------------------------------
// The position the trajectory takes at each of the pass's keyframes, or at
// as many of them as get a marker, evenly spread by keyframe (the first
// and the last among them).
void PlaceKeyFrameMarkers(Scene& scene)
{
  const int keyFrames = scene.NumberOfKeyFrames;
  const int markers = std::min(keyFrames, MaxKeyFrameMarkers);
  for (int j = 0; j < markers; ++j)
  {
    const int i = markers == keyFrames
      ? j
      : static_cast<int>(
          (static_cast<long long>(j) * (keyFrames - 1) + (markers - 1) / 2) / (markers - 1));
    float x, y, z, angle, ax, ay, az;
    scene.Trajectory->EvaluateAtKeyFrame(scene.FirstKeyFrame + i, x, y, z, angle, ax, ay, az);
    scene.KeyFramePoints->InsertPoint(j, x, y, z);
  }
  scene.KeyFramePolyData->SetPoints(scene.KeyFramePoints);
}

//------------------------------------------------------------------------------
// One small sphere at the position the trajectory takes at each keyframe.
void BuildKeyFrameMarkers(Scene& scene)
{
  PlaceKeyFrameMarkers(scene);

  scene.MarkerSphere->SetRadius(MarkerRadius);
  scene.MarkerSphere->SetPhiResolution(10);
  scene.MarkerSphere->SetThetaResolution(10);

  scene.MarkerGlyphs->SetInputData(scene.KeyFramePolyData);
  scene.MarkerGlyphs->SetSourceConnection(0, scene.MarkerSphere->GetOutputPort());

  scene.MarkerMapper->SetInputConnection(scene.MarkerGlyphs->GetOutputPort());

  scene.MarkerActor->SetMapper(scene.MarkerMapper);
  SetShading(scene.MarkerActor, 1.0, 0.6, 0.6);
}

//------------------------------------------------------------------------------
// The path is one polyline through all samples, in sample order.
void ConnectPathSamples(Scene& scene)
{
  scene.PathCells->InsertNextCell(scene.SampleCount);
  for (int id = 0; id < scene.SampleCount; ++id)
  {
    scene.PathCells->InsertCellPoint(id);
  }
  scene.PathPolyData->SetLines(scene.PathCells);
}

//------------------------------------------------------------------------------
// The tube round the path's polyline, whose points are filled in by
// SamplePath.
void BuildPathTube(Scene& scene)
{
  scene.PathPolyData->SetPoints(scene.PathPoints);
  ConnectPathSamples(scene);

  scene.Tube->SetNumberOfSides(8);
  scene.Tube->SetInputData(scene.PathPolyData);
  scene.Tube->SetRadius(TubeRadius);

  scene.TubeMapper->SetInputConnection(scene.Tube->GetOutputPort());

  scene.TubeActor->SetMapper(scene.TubeMapper);
  SetShading(scene.TubeActor, 1.0, 1.0, 0.7);
}

//------------------------------------------------------------------------------
void BuildBackground(Scene& scene)
{
  const std::string& fileName = scene.Fish.GetDataFiles().Background;
  scene.BackgroundReader->SetFileName(fileName.c_str());

  scene.BackgroundActor->SetInterpolate(1);
  if (PictureIsUsable(fileName, "the window shows no picture behind the fish"))
  {
    scene.BackgroundActor->GetMapper()->SetInputConnection(scene.BackgroundReader->GetOutputPort());
  }
  else
  {
    // The mapper keeps the empty picture for as long as it needs it.
    vtkNew<vtkImageData> noPicture;
    scene.BackgroundActor->GetMapper()->SetInputData(noPicture);
  }

  scene.BackgroundRenderer->AddViewProp(scene.BackgroundActor);
}

//------------------------------------------------------------------------------
void OpenWindow(Scene& scene, const FishProgramConstants& constants, const FishProgramRun& run)
{
  UseXDisplay(scene.Window);
  scene.Window->SetOffScreenRendering(run.OffScreen ? 1 : 0);
  scene.BackgroundRenderer->SetLayer(BackgroundLayer);
  scene.SceneRenderer->SetLayer(SceneLayer);
  scene.Window->SetNumberOfLayers(2);
  scene.Window->AddRenderer(scene.BackgroundRenderer);
  scene.Window->AddRenderer(scene.SceneRenderer);
  scene.Window->SetSize(constants.WindowWidth, constants.WindowHeight);
  // The first render creates the background camera and fits it to the
  // picture; the dolly below works on that camera.
  scene.Window->Render();
  DropMultisamplingOnSoftwareRenderer(scene.Window);

  fishscene::DollyBackgroundCamera(scene.BackgroundRenderer->GetActiveCamera());

  scene.BackgroundRenderer->SetInteractive(0);
  scene.SceneRenderer->SetInteractive(1);
  scene.Interactor->SetRenderWindow(scene.Window);
}

//------------------------------------------------------------------------------
// One period of the path: the pass's duration, a sum in single precision
// exact in double (the samples' time step is its quotient in single
// precision, as it has always been).
double PathPeriod(const Scene& scene)
{
  return scene.PassDuration;
}

//------------------------------------------------------------------------------
// Samples one pass of the path, from its start to its end. Time grows by
// repeated single-precision addition, as the animation loop's clock does,
// so both visit the same times where they take as many steps.
void SamplePath(Scene& scene)
{
  vtkTrajectory* trajectory = scene.Trajectory;
  float t = scene.StartTime;
  for (int j = 0; j < scene.SampleCount; ++j)
  {
    float x, y, z, angle, ax, ay, az;
    trajectory->Evaluate(t, x, y, z, angle, ax, ay, az);
    scene.PathPoints->InsertPoint(j, x, y, z);
    t += scene.SampleStep;
  }
  scene.PathPolyData->Modified();
}

//------------------------------------------------------------------------------
// A fish of its own size leaves the scene as it is; a mesh without length
// cannot be brought to any.
void SizeFish(Scene& scene, const FishProgramConstants& constants)
{
  const double ownLength = scene.Fish.GetLength();
  if (!(constants.FishLength > 0) || !(ownLength > 0))
  {
    return;
  }
  scene.FishScale = constants.FishLength / ownLength;
  scene.MarkerSphere->SetRadius(MarkerRadius * scene.FishScale);
  scene.Tube->SetRadius(TubeRadius * scene.FishScale);
}

} // namespace fishprogram
