/*=========================================================================

  Program:   Fish animation programs
  Module:    FishLiveScene.cxx

=========================================================================*/
#include "FishLiveScene.h"

#include "FishScene.h"
#include "vtkTrajectory.h"

#include "vtkCellArray.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkRenderWindow.h"
#include "vtkRenderWindowInteractor.h"
#include "vtkRenderer.h"
#include "vtkSphereSource.h"

#include <algorithm>
#include <utility>

//------------------------------------------------------------------------------
FishLiveScene::FishLiveScene(fishprogram::Scene& scene, const FishProgramConstants& constants)
  : Scene(scene)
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
  fishprogram::ShowFrame(scene, this->Frame, this->Time, true);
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
