// swim_cone: a cone swims a closed keyframed path, turning to follow it.
// Prints the keyframes, then for 16 times along the path the pose (position,
// angle in radians, axis) and where the cone's tip is.
#include <vtkConeSource.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkTrajectory.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <cstdio>

int main()
{
  // Time, x, y and heading angle (radians about +z): a circle of radius 2,
  // swum twice, so that the closing step from the last key back to the first
  // is a quarter turn like every other (the rotation spline never takes a
  // quaternion's other sign, so one turn round would close the long way).
  const float keys[][4] = { { 0, 2, 0, 1.570796f }, { 1, 0, 2, 3.141593f }, { 2, -2, 0, 4.712389f },
    { 3, 0, -2, 6.283185f }, { 4, 2, 0, 7.853982f }, { 5, 0, 2, 9.424778f },
    { 6, -2, 0, 10.995574f }, { 7, 0, -2, 12.566371f } };

  vtkTrajectory* path = vtkTrajectory::New();
  for (const auto& k : keys)
  {
    path->AddKeyFrame(k[0], k[1], k[2], 0.0f, k[3], 0.0f, 0.0f, 1.0f);
    std::printf("keyframe %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n", k[0], k[1], k[2], 0.0, k[3],
      0.0, 0.0, 1.0);
  }
  path->ClosedOn();

  // The cone points along +x, the heading of angle 0.
  vtkNew<vtkConeSource> cone;
  cone->SetDirection(1, 0, 0);
  vtkNew<vtkTransform> pose;
  vtkNew<vtkTransformPolyDataFilter> swimmer;
  swimmer->SetInputConnection(cone->GetOutputPort());
  swimmer->SetTransform(pose);

  const int samples = 16;
  for (int i = 0; i < samples; ++i)
  {
    const float t = 8.0f * i / samples; // the closed path ends one unit after the last key
    float x, y, z, angle, axis[3];
    path->Evaluate(t, x, y, z, angle, axis);
    pose->Identity();
    pose->Translate(x, y, z);
    pose->RotateWXYZ(vtkMath::DegreesFromRadians(angle), axis);
    swimmer->Update();
    double tip[3];
    swimmer->GetOutput()->GetPoint(0, tip);
    std::printf("pose %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g   tip %.3f %.3f %.3f\n", t, x, y, z,
      angle, axis[0], axis[1], axis[2], tip[0], tip[1], tip[2]);
  }
  path->Delete();
  return 0;
}
