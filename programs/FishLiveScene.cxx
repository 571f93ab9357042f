/*=========================================================================

  Program:   Fish animation programs
  Module:    FishLiveScene.cxx

=========================================================================*/
#include "FishLiveScene.h"

#include "FishScene.h"
#include "vtkTrajectory.h"

#include "vtkCamera.h"
#include "vtkCellArray.h"
#include "vtkMath.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkRenderWindow.h"
#include "vtkRenderWindowInteractor.h"
#include "vtkRenderer.h"
#include "vtkSphereSource.h"
#include "vtkTubeFilter.h"

#include <algorithm>
#include <cmath>
#include <utility>

//------------------------------------------------------------------------------
FishLiveScene::FishLiveScene(fishprogram::Scene& scene, const FishProgramConstants& constants)
  : Scene(scene)
  , Constants(constants)
  , TubeRadius(scene.Tube->GetRadius())
  , PathShown(constants.ShowPath)
  , FramePerSample(constants.FramesPerCycle == FishProgramConstants::FramesPerPathSample)
  , FramesPerCycle(::FramesPerCycle(constants))
{
}

//------------------------------------------------------------------------------
vtkRenderWindow* FishLiveScene::GetWindow() const
{
  return this->Scene.Window;
}

//------------------------------------------------------------------------------
vtkRenderer* FishLiveScene::GetSceneRenderer() const
{
  return this->Scene.SceneRenderer;
}

//------------------------------------------------------------------------------
vtkRenderWindowInteractor* FishLiveScene::GetInteractor() const
{
  return this->Scene.Interactor;
}

//------------------------------------------------------------------------------
double FishLiveScene::GetFishLength() const
{
  return this->Scene.Fish.GetLength() * this->Scene.FishScale;
}

//------------------------------------------------------------------------------
double FishLiveScene::GetMarkerRadius() const
{
  return this->Scene.MarkerSphere->GetRadius();
}

//------------------------------------------------------------------------------
// vtkTrajectory takes no keyframe away, so the path comes with a new one;
// the point sets and the polyline's cell are emptied and filled again, and
// the tube and glyph filters, whose inputs they are, run again at the next
// render.
void FishLiveScene::SetPath(const FishPathPass& pass)
{
  using namespace fishprogram;
  const double share =
    this->Frame < 0 ? 0.0 : static_cast<double>(this->Frame) / this->FramesPerCycle;

  fishprogram::Scene& scene = this->Scene;
  UsePathPass(scene, pass);
  scene.KeyFramePoints->Reset();
  PlaceKeyFrameMarkers(scene);
  scene.KeyFramePolyData->Modified();
  scene.PathCells->Reset();
  scene.PathPolyData->DeleteCells();
  ConnectPathSamples(scene);
  scene.PathPoints->Reset();
  SamplePath(scene);

  this->FramesPerCycle = this->CycleFrames();
  if (this->Frame >= 0)
  {
    this->Frame =
      std::min(this->FramesPerCycle - 1, static_cast<int>(share * this->FramesPerCycle));
    this->Time = scene.StartTime + this->Frame * scene.TimeStep;
  }
  this->KeepWholePathInDepth();
  this->RenderRequested = true;
}

//------------------------------------------------------------------------------
FishKeyFrame FishLiveScene::PoseAt(float t) const
{
  FishKeyFrame pose;
  pose.Time = t;
  this->Scene.Trajectory->Evaluate(
    t, pose.X, pose.Y, pose.Z, pose.Angle, pose.Axis[0], pose.Axis[1], pose.Axis[2]);
  return pose;
}

//------------------------------------------------------------------------------
void FishLiveScene::SetPaused(bool paused)
{
  this->Paused = paused;
}

//------------------------------------------------------------------------------
void FishLiveScene::SetBeforeFrame(std::function<void()> beforeFrame)
{
  this->BeforeFrame = std::move(beforeFrame);
}

//------------------------------------------------------------------------------
// The X interactor handles one waiting event between two ticks; the rest
// are handled here first, so that keys and mouse moves never queue up
// behind the frames.
void FishLiveScene::Tick()
{
  fishprogram::Scene& scene = this->Scene;
  scene.Interactor->ProcessEvents();
  if (scene.Interactor->GetDone())
  {
    return;
  }
  if (this->BeforeFrame)
  {
    this->BeforeFrame();
  }
  const bool advance = !this->Paused || this->Frame < 0;
  if (!advance && !this->RenderRequested)
  {
    return;
  }
  if (advance)
  {
    if (this->Frame < 0 || this->Frame + 1 >= this->FramesPerCycle)
    {
      this->Frame = 0;
      this->Time = scene.StartTime;
    }
    else
    {
      ++this->Frame;
      this->Time += scene.TimeStep;
    }
  }
  this->RenderRequested = false;
  this->KeepTubeVisible();
  fishprogram::ShowFrame(scene, this->Frame, this->Time, true);
}

//------------------------------------------------------------------------------
// The keyframes the constants point at are the path as it was opened; the
// camera is placed by the path's samples as they are now.
void FishLiveScene::FrameWholePath()
{
  FishProgramConstants framing = this->Constants;
  framing.FrameWholePath = true;
  fishprogram::PlaceSceneCamera(this->Scene, framing);
  this->RenderRequested = true;
}

//------------------------------------------------------------------------------
// A pixel's width at the depth of the farthest corner of the path's box in
// front of the camera: the tube's radius is at least that (a tube of two
// pixels there, more nearer), or its own, whichever is larger. A tube made
// thicker gets a tenth to spare, so that the tube filter runs again only
// now and then while the camera moves away.
void FishLiveScene::KeepTubeVisible()
{
  vtkCamera* camera = this->Scene.SceneRenderer->GetActiveCamera();
  double position[3];
  double forward[3];
  camera->GetPosition(position);
  camera->GetDirectionOfProjection(forward);
  double bounds[6];
  this->Scene.PathPoints->GetBounds(bounds);
  double depth = 0;
  for (int corner = 0; corner < 8; ++corner)
  {
    const double p[3] = { bounds[corner & 1], bounds[2 + ((corner >> 1) & 1)],
      bounds[4 + ((corner >> 2) & 1)] };
    depth = std::max(depth,
      (p[0] - position[0]) * forward[0] + (p[1] - position[1]) * forward[1] +
        (p[2] - position[2]) * forward[2]);
  }
  const double pixel = 2 * depth *
    std::tan(vtkMath::RadiansFromDegrees(0.5 * camera->GetViewAngle())) /
    this->Scene.Window->GetSize()[1];
  const double needed = std::max(this->TubeRadius, 0.5 * MinimumTubePixels * pixel);
  const double shown = this->Scene.Tube->GetRadius();
  if (shown < needed || shown > 1.25 * needed)
  {
    this->Scene.Tube->SetRadius(needed > this->TubeRadius ? 1.1 * needed : this->TubeRadius);
  }
}

//------------------------------------------------------------------------------
int FishLiveScene::CycleFrames() const
{
  return this->FramePerSample ? this->Scene.PassFrames : this->FramesPerCycle;
}

//------------------------------------------------------------------------------
// A path moved beyond the depth the camera was given: the clipping range
// now holds every sample with the fish's length round it.
void FishLiveScene::KeepWholePathInDepth()
{
  double bounds[6];
  this->Scene.PathPoints->GetBounds(bounds);
  const double margin = this->GetFishLength();
  for (int i = 0; i < 3; ++i)
  {
    bounds[2 * i] -= margin;
    bounds[2 * i + 1] += margin;
  }
  this->Scene.SceneRenderer->ResetCameraClippingRange(bounds);
}
