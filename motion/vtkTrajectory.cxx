/*=========================================================================

  Program:   Motion library
  Module:    vtkTrajectory.cxx

=========================================================================*/
#include "vtkTrajectory.h"

#include "Quaternion.h"
#include "vtkDoubleArray.h"
#include "vtkKeyTimeList.h"
#include "vtkKochanekRotationSpline.h"
#include "vtkKochanekSpline.h"
#include "vtkObjectFactory.h"
#include "vtkPiecewiseFunction.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The position tracks rely on VTK's closed vtkKochanekSpline adding a closing
// segment from the last key time tn to tn + 1 whatever the key spacing, and
// clamping (not wrapping) outside [t0, tn + 1]. A closed trajectory therefore
// returns to its first keyframe's position one time unit after its last
// keyframe, which is where the rotation track closes too.

vtkObjectFactoryNewMacro(vtkTrajectory);

namespace
{
// The points of a VTK spline, which it keeps to itself: a pointer to the
// member, taken where it may be named, reaches it in any spline.
struct SplinePoints : vtkSpline
{
  static vtkPiecewiseFunction* Of(vtkSpline* spline)
  {
    constexpr vtkPiecewiseFunction* vtkSpline::*points = &SplinePoints::PiecewiseFunction;
    return spline->*points;
  }
};

// Whether keyframes can go into the splines at once: an empty trajectory and
// strictly increasing times (no NaN), as one at a time would leave them.
bool FillsInOrder(int count, const float* keyFrames)
{
  for (int i = 0; i < count; ++i)
  {
    const float t = keyFrames[8 * i];
    if (std::isnan(t) || (i > 0 && !(t > keyFrames[8 * (i - 1)])))
    {
      return false;
    }
  }
  return true;
}
} // namespace

//------------------------------------------------------------------------------
vtkTrajectory::vtkTrajectory()
{
  this->XSpline = vtkKochanekSpline::New();
  this->YSpline = vtkKochanekSpline::New();
  this->ZSpline = vtkKochanekSpline::New();
  this->RotationSpline = vtkKochanekRotationSpline::New();
  this->KeyTimes = vtkKeyTimeList::New();
  for (int i = 0; i < 3; ++i)
  {
    this->SingleKeyPosition[i] = 0.0f;
  }
  this->SingleKeyAngle = 0.0f;
  this->SingleKeyAxis[0] = 0.0f;
  this->SingleKeyAxis[1] = 1.0f;
  this->SingleKeyAxis[2] = 0.0f;
}

//------------------------------------------------------------------------------
vtkTrajectory::~vtkTrajectory()
{
  this->XSpline->Delete();
  this->YSpline->Delete();
  this->ZSpline->Delete();
  this->RotationSpline->Delete();
  this->KeyTimes->Delete();
}

//------------------------------------------------------------------------------
void vtkTrajectory::AddKeyFrame(
  float t, float x, float y, float z, float angle, const float axis[3])
{
  // A time that is not a number has no place among the others; such a
  // keyframe is ignored rather than left to corrupt the tracks' order.
  if (std::isnan(t))
  {
    return;
  }

  // The rotation key keeps the first rotation given for a time.
  Quaternion rotation;
  rotation.SetAngleAxis(angle, axis);
  this->RotationSpline->AddPoint(t, rotation);

  this->XSpline->AddPoint(t, x);
  this->YSpline->AddPoint(t, y);
  this->ZSpline->AddPoint(t, z);
  this->KeyTimes->InsertItem(t, 0);

  // While there is only one time, its latest keyframe is the whole pose.
  if (this->GetNumberOfKeyFrames() == 1)
  {
    this->SingleKeyPosition[0] = x;
    this->SingleKeyPosition[1] = y;
    this->SingleKeyPosition[2] = z;
    this->SingleKeyAngle = angle;
    for (int i = 0; i < 3; ++i)
    {
      this->SingleKeyAxis[i] = axis[i];
    }
  }
}

//------------------------------------------------------------------------------
void vtkTrajectory::AddKeyFrame(
  float t, float x, float y, float z, float angle, float ax, float ay, float az)
{
  const float axis[3] = { ax, ay, az };
  this->AddKeyFrame(t, x, y, z, angle, axis);
}

//------------------------------------------------------------------------------
// The rotation keys and times go in one at a time (each is appended at the
// end of its list); each position spline gets all its points at once, the
// same points in the same order as AddPoint would leave them.
void vtkTrajectory::AddKeyFrames(int count, const float* keyFrames)
{
  if (count <= 0)
  {
    return;
  }
  vtkSpline* splines[3] = { this->XSpline, this->YSpline, this->ZSpline };
  const bool empty = this->GetNumberOfKeyFrames() == 0 && splines[0]->GetNumberOfPoints() == 0 &&
    splines[1]->GetNumberOfPoints() == 0 && splines[2]->GetNumberOfPoints() == 0;
  if (!empty || count == 1 || !FillsInOrder(count, keyFrames))
  {
    for (int i = 0; i < count; ++i)
    {
      const float* k = keyFrames + 8 * i;
      this->AddKeyFrame(k[0], k[1], k[2], k[3], k[4], k + 5);
    }
    return;
  }
  std::vector<double> points[3];
  for (int c = 0; c < 3; ++c)
  {
    points[c].reserve(2 * static_cast<std::size_t>(count));
  }
  for (int i = 0; i < count; ++i)
  {
    const float* k = keyFrames + 8 * i;
    Quaternion rotation;
    rotation.SetAngleAxis(k[4], k + 5);
    this->RotationSpline->AddPoint(k[0], rotation);
    this->KeyTimes->InsertItem(k[0], 0);
    for (int c = 0; c < 3; ++c)
    {
      points[c].push_back(k[0]);
      points[c].push_back(k[1 + c]);
    }
  }
  for (int c = 0; c < 3; ++c)
  {
    SplinePoints::Of(splines[c])->FillFromDataPointer(count, points[c].data());
    splines[c]->Modified();
  }
  // As the first keyframe, added alone, would have left them.
  std::copy(keyFrames + 1, keyFrames + 4, this->SingleKeyPosition);
  this->SingleKeyAngle = keyFrames[4];
  std::copy(keyFrames + 5, keyFrames + 8, this->SingleKeyAxis);
}

//------------------------------------------------------------------------------
int vtkTrajectory::GetNumberOfKeyFrames()
{
  return this->KeyTimes->GetNumberOfItems();
}

//------------------------------------------------------------------------------
float vtkTrajectory::GetKeyFrameTime(int i)
{
  return this->KeyTimes->GetKey(i);
}

//------------------------------------------------------------------------------
void vtkTrajectory::Evaluate(float t, float& x, float& y, float& z, float& angle, float axis[3])
{
  if (this->GetNumberOfKeyFrames() == 1)
  {
    x = this->SingleKeyPosition[0];
    y = this->SingleKeyPosition[1];
    z = this->SingleKeyPosition[2];
    angle = this->SingleKeyAngle;
    for (int i = 0; i < 3; ++i)
    {
      axis[i] = this->SingleKeyAxis[i];
    }
    return;
  }
  x = static_cast<float>(this->XSpline->Evaluate(t));
  y = static_cast<float>(this->YSpline->Evaluate(t));
  z = static_cast<float>(this->ZSpline->Evaluate(t));
  this->RotationSpline->Evaluate(t).GetAngleAxis(angle, axis);
}

//------------------------------------------------------------------------------
void vtkTrajectory::EvaluatePoses(
  vtkDataArray* times, vtkDoubleArray* positions, vtkDoubleArray* rotations)
{
  if (!times || !positions || !rotations)
  {
    vtkErrorMacro("EvaluatePoses needs the times and two arrays for the poses");
    return;
  }
  const vtkIdType count = times->GetNumberOfTuples();
  positions->SetNumberOfComponents(3);
  positions->SetNumberOfTuples(count);
  rotations->SetNumberOfComponents(4);
  rotations->SetNumberOfTuples(count);
  double* position = positions->GetPointer(0);
  double* rotation = rotations->GetPointer(0);
  for (vtkIdType i = 0; i < count; ++i, position += 3, rotation += 4)
  {
    float x, y, z, angle, axis[3];
    this->Evaluate(static_cast<float>(times->GetComponent(i, 0)), x, y, z, angle, axis);
    position[0] = x;
    position[1] = y;
    position[2] = z;
    rotation[0] = angle;
    rotation[1] = axis[0];
    rotation[2] = axis[1];
    rotation[3] = axis[2];
  }
  positions->Modified();
  rotations->Modified();
}

//------------------------------------------------------------------------------
void vtkTrajectory::Evaluate(
  float t, float& x, float& y, float& z, float& angle, float& ax, float& ay, float& az)
{
  float axis[3];
  this->Evaluate(t, x, y, z, angle, axis);
  ax = axis[0];
  ay = axis[1];
  az = axis[2];
}

//------------------------------------------------------------------------------
void vtkTrajectory::EvaluatePosition(double t, double position[3])
{
  if (this->GetNumberOfKeyFrames() == 1)
  {
    std::copy(this->SingleKeyPosition, this->SingleKeyPosition + 3, position);
    return;
  }
  position[0] = this->XSpline->Evaluate(t);
  position[1] = this->YSpline->Evaluate(t);
  position[2] = this->ZSpline->Evaluate(t);
}

//------------------------------------------------------------------------------
void vtkTrajectory::EvaluateAtKeyFrame(
  int i, float& x, float& y, float& z, float& angle, float& ax, float& ay, float& az)
{
  this->Evaluate(this->GetKeyFrameTime(i), x, y, z, angle, ax, ay, az);
}

//------------------------------------------------------------------------------
void vtkTrajectory::SetClosed(int closed)
{
  this->XSpline->SetClosed(closed);
  this->YSpline->SetClosed(closed);
  this->ZSpline->SetClosed(closed);
  this->RotationSpline->SetClosed(closed);
}

//------------------------------------------------------------------------------
int vtkTrajectory::GetClosed()
{
  return this->XSpline->GetClosed();
}

//------------------------------------------------------------------------------
vtkMTimeType vtkTrajectory::GetMTime()
{
  vtkMTimeType latest = this->XSpline->GetMTime();
  latest = std::max(latest, this->YSpline->GetMTime());
  latest = std::max(latest, this->ZSpline->GetMTime());
  latest = std::max(latest, this->RotationSpline->GetMTime());
  return latest;
}
