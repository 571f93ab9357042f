/*=========================================================================

  Program:   Fish animation programs
  Module:    FishView.cxx

=========================================================================*/
// The scene's view of the fish and its path: the path's actors joined to
// the scene, the scene camera, fixed or framing the whole path, and the
// fish's pose where the clock starts.
#include "FishScene.h"
#include "FishSceneSettings.h"

#include "vtkTrajectory.h"

#include "vtkCamera.h"
#include "vtkMath.h"
#include "vtkPoints.h"
#include "vtkRenderer.h"
#include "vtkTransform.h"

#include <algorithm>
#include <cmath>

namespace fishprogram
{
namespace
{
// The camera's axes, from the scene camera's fixed view: right, up (made
// square to the view direction) and the view direction itself.
struct ViewAxes
{
  double Right[3];
  double Up[3];
  double Forward[3];
};

ViewAxes FixedViewAxes()
{
  ViewAxes axes;
  for (int i = 0; i < 3; ++i)
  {
    axes.Forward[i] = fishscene::CameraFocalPoint[i] - fishscene::CameraPosition[i];
    axes.Up[i] = fishscene::CameraViewUp[i];
  }
  vtkMath::Normalize(axes.Forward);
  const double along = vtkMath::Dot(axes.Up, axes.Forward);
  for (int i = 0; i < 3; ++i)
  {
    axes.Up[i] -= along * axes.Forward[i];
  }
  vtkMath::Normalize(axes.Up);
  vtkMath::Cross(axes.Forward, axes.Up, axes.Right);
  return axes;
}

//------------------------------------------------------------------------------
// Looks the fixed way at the sampled path, from as near as lets every sample
// with a ball of the fish's length round it fit between the sides of the
// view: a ball of radius r at depth z and at a from the view's axis sideways
// lies inside a side of half-angle A when z >= a / tan(A) + r / sin(A). The
// vertical half-angle is the camera's; the horizontal one follows from the
// window's width and height. The clipping range holds every ball whole.
void FrameWholePath(Scene& scene, const FishProgramConstants& constants)
{
  vtkCamera* camera = scene.SceneRenderer->GetActiveCamera();
  const ViewAxes axes = FixedViewAxes();
  vtkPoints* samples = scene.PathPoints;
  const vtkIdType count = samples->GetNumberOfPoints();

  // The samples in the camera's axes, and the middle of their box there.
  double low[3] = { VTK_DOUBLE_MAX, VTK_DOUBLE_MAX, VTK_DOUBLE_MAX };
  double high[3] = { VTK_DOUBLE_MIN, VTK_DOUBLE_MIN, VTK_DOUBLE_MIN };
  for (vtkIdType id = 0; id < count; ++id)
  {
    double p[3];
    samples->GetPoint(id, p);
    const double local[3] = { vtkMath::Dot(p, axes.Right), vtkMath::Dot(p, axes.Up),
      vtkMath::Dot(p, axes.Forward) };
    for (int i = 0; i < 3; ++i)
    {
      low[i] = std::min(low[i], local[i]);
      high[i] = std::max(high[i], local[i]);
    }
  }
  const double middle[3] = { 0.5 * (low[0] + high[0]), 0.5 * (low[1] + high[1]),
    0.5 * (low[2] + high[2]) };

  const double radius = scene.Fish.GetLength() * scene.FishScale;
  const double tanVertical = std::tan(vtkMath::RadiansFromDegrees(0.5 * camera->GetViewAngle()));
  const double tanHorizontal =
    tanVertical * constants.WindowWidth / static_cast<double>(constants.WindowHeight);
  const double sinVertical = tanVertical / std::sqrt(1 + tanVertical * tanVertical);
  const double sinHorizontal = tanHorizontal / std::sqrt(1 + tanHorizontal * tanHorizontal);

  // The distance from the camera to the middle's depth, and the samples'
  // depths relative to the middle's.
  double distance = 0;
  double nearest = VTK_DOUBLE_MAX;
  double farthest = VTK_DOUBLE_MIN;
  for (vtkIdType id = 0; id < count; ++id)
  {
    double p[3];
    samples->GetPoint(id, p);
    const double across = std::abs(vtkMath::Dot(p, axes.Right) - middle[0]);
    const double upwards = std::abs(vtkMath::Dot(p, axes.Up) - middle[1]);
    const double deeper = vtkMath::Dot(p, axes.Forward) - middle[2];
    const double needed = std::max(across / tanHorizontal + radius / sinHorizontal,
      upwards / tanVertical + radius / sinVertical);
    distance = std::max(distance, needed - deeper);
    nearest = std::min(nearest, deeper);
    farthest = std::max(farthest, deeper);
  }

  double focalPoint[3];
  double position[3];
  for (int i = 0; i < 3; ++i)
  {
    focalPoint[i] =
      middle[0] * axes.Right[i] + middle[1] * axes.Up[i] + middle[2] * axes.Forward[i];
    position[i] = focalPoint[i] - distance * axes.Forward[i];
  }
  camera->SetPosition(position);
  camera->SetFocalPoint(focalPoint);
  camera->SetViewUp(axes.Up);
  // Every ball lies in front of the camera: the nearest depth is at least
  // radius / sin(A) > radius.
  camera->SetClippingRange(distance + nearest - radius, distance + farthest + radius);
}

} // namespace

//------------------------------------------------------------------------------
void ShowPath(Scene& scene, const FishProgramConstants& constants)
{
  if (constants.ShowPath)
  {
    scene.SceneRenderer->AddViewProp(scene.MarkerActor);
    scene.SceneRenderer->AddViewProp(scene.TubeActor);
  }
}

//------------------------------------------------------------------------------
// A view from the side and a little above the path's plane: fixed and zoomed
// for the programs' own paths, or placed to frame a path of any size.
void PlaceSceneCamera(Scene& scene, const FishProgramConstants& constants)
{
  if (constants.FrameWholePath)
  {
    FrameWholePath(scene, constants);
    return;
  }
  fishscene::PlaceSceneCamera(scene.SceneRenderer->GetActiveCamera(), constants.CameraZoom);
}

//------------------------------------------------------------------------------
// At its own size the pose stays exactly as the programs have always built
// it.
void ScaleFish(vtkTransform* pose, double scale)
{
  if (scale != 1.0)
  {
    pose->Scale(scale, scale, scale);
  }
}

//------------------------------------------------------------------------------
// The pose of the trajectory where the clock starts (the first keyframe's
// time), without the fixed model turns that every animation frame adds.
void PlaceFishAtStart(Scene& scene)
{
  float x, y, z, angle, ax, ay, az;
  scene.Trajectory->Evaluate(scene.StartTime, x, y, z, angle, ax, ay, az);
  scene.Fish.GetPoseTransform()->Translate(x, y, z);
  scene.Fish.GetPoseTransform()->RotateWXYZ(angle * fishscene::DegreesPerRadian, ax, ay, az);
  ScaleFish(scene.Fish.GetPoseTransform(), scene.FishScale);
}

} // namespace fishprogram
