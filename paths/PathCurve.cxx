/*=========================================================================

  Program:   Fish animation programs
  Module:    PathCurve.cxx

=========================================================================*/
#include "PathCurve.h"

#include "SwumPath.h"
#include "vtkKochanekRotationSpline.h"

#include "vtkTrajectory.h"

#include <algorithm>
#include <cmath>

namespace
{
// Adaptive Simpson's rule on [a, b] of f, whose Simpson estimate over the
// whole interval is whole (with f at a, the middle and b given).
template <typename F>
double Simpson(const F& f, double a, double b, double fa, double fm, double fb, double whole,
  double tolerance, int depth)
{
  const double m = 0.5 * (a + b);
  const double lm = 0.5 * (a + m);
  const double rm = 0.5 * (m + b);
  const double flm = f(lm);
  const double frm = f(rm);
  const double left = (m - a) / 6.0 * (fa + 4.0 * flm + fm);
  const double right = (b - m) / 6.0 * (fm + 4.0 * frm + fb);
  const double difference = left + right - whole;
  if (depth <= 0 || std::fabs(difference) <= 15.0 * tolerance)
  {
    return left + right + difference / 15.0;
  }
  return Simpson(f, a, m, fa, flm, fm, left, 0.5 * tolerance, depth - 1) +
    Simpson(f, m, b, fm, frm, fb, right, 0.5 * tolerance, depth - 1);
}
} // namespace

//------------------------------------------------------------------------------
// The splines are the trajectory's own (SwumPath.h), with its default
// settings, keyed by the keys' single-precision times.
PathCurve::PathCurve(const std::vector<FishKeyFrame>& pathKeys, bool open)
{
  const SwumKeys swum = SwimmingKeys(pathKeys, open);
  const FishPathPass pass = BuildSwumPath(pathKeys, open);
  const std::vector<FishKeyFrame>& keys = swum.Keys;
  const std::size_t n = keys.size();
  this->Single = n == 1;
  for (const FishKeyFrame& k : keys)
  {
    Quaternion rotation;
    rotation.SetAngleAxis(k.Angle, k.Axis);
    this->Rotations->AddPoint(k.Time, rotation);
    this->SingleRotation = rotation;
  }
  this->Rotations->SetClosed(swum.Closed ? 1 : 0);
  vtkTrajectory* trajectory = pass.Trajectory;
  const std::size_t first = static_cast<std::size_t>(swum.First);
  for (std::size_t i = first; i < first + static_cast<std::size_t>(swum.Segments); ++i)
  {
    const double start = keys[i].Time;
    const double end = i + 1 < n ? keys[i + 1].Time : start + 1.0;
    this->Starts.push_back(start);
    this->Ends.push_back(end);
    // The cubic through the segment's points at u = 0, 1/3, 2/3 and 1.
    double points[4][3];
    for (int j = 0; j < 4; ++j)
    {
      trajectory->EvaluatePosition(start + (end - start) * j / 3.0, points[j]);
    }
    Cubic cubic;
    for (int c = 0; c < 3; ++c)
    {
      const double f[4] = { points[0][c], points[1][c], points[2][c], points[3][c] };
      cubic.C[c][0] = f[0];
      cubic.C[c][1] = (-11.0 * f[0] + 18.0 * f[1] - 9.0 * f[2] + 2.0 * f[3]) / 2.0;
      cubic.C[c][2] = (18.0 * f[0] - 45.0 * f[1] + 36.0 * f[2] - 9.0 * f[3]) / 2.0;
      cubic.C[c][3] = (-9.0 * f[0] + 27.0 * f[1] - 27.0 * f[2] + 9.0 * f[3]) / 2.0;
    }
    this->Cubics.push_back(cubic);
  }
}

//------------------------------------------------------------------------------
PathCurve::~PathCurve() = default;

//------------------------------------------------------------------------------
PathCurve::Vector PathCurve::Position(int segment, double u) const
{
  const Cubic& cubic = this->Cubics[segment];
  Vector p;
  for (int c = 0; c < 3; ++c)
  {
    const double* k = cubic.C[c];
    p[c] = ((k[3] * u + k[2]) * u + k[1]) * u + k[0];
  }
  return p;
}

//------------------------------------------------------------------------------
PathCurve::Vector PathCurve::Velocity(int segment, double u) const
{
  const Cubic& cubic = this->Cubics[segment];
  const double duration = this->Ends[segment] - this->Starts[segment];
  Vector v;
  for (int c = 0; c < 3; ++c)
  {
    const double* k = cubic.C[c];
    v[c] = ((3.0 * k[3] * u + 2.0 * k[2]) * u + k[1]) / duration;
  }
  return v;
}

//------------------------------------------------------------------------------
// The speed in units per unit of u, whose integral over [0, 1] is the
// segment's length whatever its duration.
double PathCurve::SpeedAlong(int segment, double u) const
{
  const Cubic& cubic = this->Cubics[segment];
  double squared = 0;
  for (int c = 0; c < 3; ++c)
  {
    const double* k = cubic.C[c];
    const double d = (3.0 * k[3] * u + 2.0 * k[2]) * u + k[1];
    squared += d * d;
  }
  return std::sqrt(squared);
}

//------------------------------------------------------------------------------
// Four Simpson panels first, so that a speed that happens to agree at the
// first three points cannot end the refinement early.
double PathCurve::Length(int segment) const
{
  const auto speed = [this, segment](double u) { return this->SpeedAlong(segment, u); };
  constexpr int Panels = 4;
  double chord = 0;
  for (int j = 0; j <= Panels; ++j)
  {
    chord = std::max(chord, speed(static_cast<double>(j) / Panels));
  }
  const double tolerance = 1e-10 * chord / Panels + 1e-300;
  double length = 0;
  for (int j = 0; j < Panels; ++j)
  {
    const double a = static_cast<double>(j) / Panels;
    const double b = static_cast<double>(j + 1) / Panels;
    const double fa = speed(a), fm = speed(0.5 * (a + b)), fb = speed(b);
    const double whole = (b - a) / 6.0 * (fa + 4.0 * fm + fb);
    length += Simpson(speed, a, b, fa, fm, fb, whole, tolerance, 40);
  }
  return length;
}

//------------------------------------------------------------------------------
Quaternion PathCurve::Rotation(float t) const
{
  // One keyframe: the trajectory holds its pose (the spline needs two).
  return this->Single ? this->SingleRotation : this->Rotations->Evaluate(t);
}
