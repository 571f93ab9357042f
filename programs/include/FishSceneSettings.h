/*=========================================================================

  Program:   Fish animation programs
  Module:    FishSceneSettings.h

=========================================================================*/
/**
 * The fixed settings of the scene the fish programs draw, for the programs
 * and for anything that shows the fish as they do (the data generator's
 * preview): the scene camera, the picture camera's dolly, the fixed turns
 * that stand the fish model up in the path's frame, the factor that turns
 * the trajectory's radians into the degrees VTK's transforms take, and the
 * cylinder the skin is wrapped round.
 *
 * The types are the ones the programs' calls have always received: the
 * degrees factor and the cylinder points are single precision, and the
 * helpers make the same calls in the same order as the programs.
 */

#ifndef FishSceneSettings_h
#define FishSceneSettings_h

#include "FishBody.h"

#include "vtkCamera.h"
#include "vtkTextureMapToCylinder.h"
#include "vtkTransform.h"

namespace fishscene
{
// A fixed view from the side and a little above the path's plane.
constexpr double CameraPosition[3] = { 9.07778, -7.80113, 2.72241 };
constexpr double CameraFocalPoint[3] = { 0, 0, -0.00685628 };
constexpr double CameraViewUp[3] = { -0.197218, 0.111275, 0.974024 };
constexpr double CameraClippingRange[2] = { 6.39111, 19.6545 };

// The picture behind the fish: how far its camera moves in from the
// position that fits the picture, and the depth kept on each side of it.
constexpr double BackgroundDolly = 2.2;
constexpr double BackgroundHalfDepth = 5.0;

// Single precision, as the pose is driven in degrees from float radians.
constexpr float DegreesPerRadian = 57.295776f;

// The model's +y is up and its -x forward: it is turned 180 degrees about y,
// then 90 degrees about x, before the trajectory's own rotation.
constexpr double ModelTurnAboutX = 90;
constexpr double ModelTurnAboutY = 180;

// The skin's cylinder runs along the body's axis, from tail to head; in
// single precision, as the programs have always set it.
constexpr float SkinCylinderPoint1[3] = { static_cast<float>(fishbody::SkinCylinderPoint1[0]),
  static_cast<float>(fishbody::SkinCylinderPoint1[1]),
  static_cast<float>(fishbody::SkinCylinderPoint1[2]) };
constexpr float SkinCylinderPoint2[3] = { static_cast<float>(fishbody::SkinCylinderPoint2[0]),
  static_cast<float>(fishbody::SkinCylinderPoint2[1]),
  static_cast<float>(fishbody::SkinCylinderPoint2[2]) };

/**
 * Zoom a camera and then place it at the scene camera's fixed view.
 */
inline void PlaceSceneCamera(vtkCamera* camera, double zoom)
{
  camera->Zoom(zoom);
  camera->SetPosition(CameraPosition[0], CameraPosition[1], CameraPosition[2]);
  camera->SetFocalPoint(CameraFocalPoint[0], CameraFocalPoint[1], CameraFocalPoint[2]);
  camera->SetViewUp(CameraViewUp[0], CameraViewUp[1], CameraViewUp[2]);
  camera->SetClippingRange(CameraClippingRange[0], CameraClippingRange[1]);
}

/**
 * Move the picture's camera, already fitted to the picture by a first
 * render, in towards it, keeping a fixed depth round the picture.
 */
inline void DollyBackgroundCamera(vtkCamera* camera)
{
  camera->Dolly(BackgroundDolly);
  const double distance = camera->GetDistance();
  camera->SetClippingRange(distance - BackgroundHalfDepth, distance + BackgroundHalfDepth);
}

/**
 * Append the fixed model turns to a pose (pre-multiplied: a model point is
 * turned about y first, then about x, then by what the pose held before).
 */
inline void AppendModelTurns(vtkTransform* pose)
{
  pose->RotateWXYZ(ModelTurnAboutX, 1, 0, 0);
  pose->RotateWXYZ(ModelTurnAboutY, 0, 1, 0);
}

/**
 * Wrap the skin round the fixed cylinder along the body's axis.
 */
inline void UseSkinCylinder(vtkTextureMapToCylinder* mapping)
{
  mapping->AutomaticCylinderGenerationOff();
  mapping->SetPoint1(SkinCylinderPoint1[0], SkinCylinderPoint1[1], SkinCylinderPoint1[2]);
  mapping->SetPoint2(SkinCylinderPoint2[0], SkinCylinderPoint2[1], SkinCylinderPoint2[2]);
}
} // namespace fishscene

#endif
