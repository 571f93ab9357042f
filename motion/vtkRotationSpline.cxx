/*=========================================================================

  Program:   Motion library
  Module:    vtkRotationSpline.cxx

=========================================================================*/
#include "vtkRotationSpline.h"

#include "vtkRotationKeyList.h"

#include <cmath>

//------------------------------------------------------------------------------
vtkRotationSpline::vtkRotationSpline()
  : LeftRotation(Quaternion::Identity)
  , RightRotation(Quaternion::Identity)
  , Closed(0)
  , Keys(vtkRotationKeyList::New())
  , KnotTimes(nullptr)
  , ControlRotations(nullptr)
  , BuildTime(0)
{
}

//------------------------------------------------------------------------------
vtkRotationSpline::~vtkRotationSpline()
{
  // Releases the key list and the two arrays that a subclass's Compute() allocates with new[].
  // Both arrays start as null, so deleting them is harmless when Compute() never ran.
  this->Keys->Delete();
  delete[] this->KnotTimes;
  delete[] this->ControlRotations;
}

//------------------------------------------------------------------------------
vtkMTimeType vtkRotationSpline::GetMTime()
{
  // Only this object's own time is returned; adding a key changes the key list's time, not this
  // one.
  return this->Superclass::GetMTime();
}

//------------------------------------------------------------------------------
void vtkRotationSpline::Compute() {}

//------------------------------------------------------------------------------
Quaternion vtkRotationSpline::Evaluate(float)
{
  return Quaternion::Identity;
}

//------------------------------------------------------------------------------
void vtkRotationSpline::SetClosed(int closed)
{
  // The flag is stored without comparing it or calling Modified(), so changing it alone leaves
  // GetMTime() where it was.
  this->Closed = closed;
}

//------------------------------------------------------------------------------
int vtkRotationSpline::GetClosed()
{
  return this->Closed;
}

//------------------------------------------------------------------------------
void vtkRotationSpline::ClosedOn()
{
  this->SetClosed(1);
}

//------------------------------------------------------------------------------
void vtkRotationSpline::ClosedOff()
{
  this->SetClosed(0);
}

//------------------------------------------------------------------------------
void vtkRotationSpline::SetLeftRotation(Quaternion q)
{
  // Stored as given, not normalised, unlike the keys that AddPoint() stores.
  this->LeftRotation = q;
}

//------------------------------------------------------------------------------
Quaternion vtkRotationSpline::GetLeftRotation()
{
  return this->LeftRotation;
}

//------------------------------------------------------------------------------
void vtkRotationSpline::SetRightRotation(Quaternion q)
{
  this->RightRotation = q;
}

//------------------------------------------------------------------------------
Quaternion vtkRotationSpline::GetRightRotation()
{
  return this->RightRotation;
}

//------------------------------------------------------------------------------
int vtkRotationSpline::AddPoint(float t, Quaternion q)
{
  // The test is on the squared norm, so 1e-6 here means a norm below 1e-3.
  const float n = q.SquaredNorm();
  if (n < 1e-6)
  {
    // Too short to carry a direction: no rotation.
    q = Quaternion::Identity;
  }
  else
  {
    // The scale is computed in double and then cast to float. For example, a quaternion of norm 2
    // (squared norm 4) is scaled by 0.5 to unit length.
    q = q * static_cast<float>(1.0 / std::sqrt(static_cast<double>(n)));
  }
  // Returns whatever index InsertItem reports for t; the spline's modification time does not
  // change.
  return this->Keys->InsertItem(t, q);
}

//------------------------------------------------------------------------------
int vtkRotationSpline::AddAngleAxisPoint(float t, float angle, float ax, float ay, float az)
{
  const float axis[3] = { ax, ay, az };
  Quaternion q;
  // The resulting quaternion still goes through AddPoint's normalisation and near-zero test.
  q.SetAngleAxis(angle, axis);
  return this->AddPoint(t, q);
}

//------------------------------------------------------------------------------
void vtkRotationSpline::EvaluateAngleAxis(float t, float& angle, float axis[3])
{
  // Evaluate is virtual, so a subclass's interpolation is converted; on this base class it always
  // yields the identity's angle and axis.
  this->Evaluate(t).GetAngleAxis(angle, axis);
}
