/*=========================================================================

  Program:   Fish animation programs
  Module:    PathCurve.h

=========================================================================*/
/**
 * The curve a fish swims through its keyframes, segment by segment, as the
 * trajectory interpolates it: positions through three vtkKochanekSplines
 * keyed by time, rotations through the motion library's Kochanek rotation
 * spline, both through the keys SwumPath.h makes of the keyframes (a
 * closed path without a closing row has a closing segment one time unit
 * long).
 *
 * The position splines are VTK's own, evaluated in double precision. Each
 * segment of such a spline is one cubic in time, so the curve takes every
 * segment's cubic from four of its points: velocity comes out exact and the
 * arc length is integrated to a relative 1e-9.
 */

#ifndef PathCurve_h
#define PathCurve_h

#include "FishKeyFrame.h"
#include "Quaternion.h"

#include "vtkNew.h"

#include <array>
#include <vector>

class vtkKochanekRotationSpline;

class PathCurve
{
public:
  typedef std::array<double, 3> Vector;

  /**
   * The curve through keys (in time order, at least one), open or closed. A
   * single keyframe gives one segment of one time unit, standing still.
   */
  explicit PathCurve(const std::vector<FishKeyFrame>& keys, bool open = false);
  ~PathCurve();
  PathCurve(const PathCurve&) = delete;
  PathCurve& operator=(const PathCurve&) = delete;

  int GetNumberOfSegments() const { return static_cast<int>(this->Starts.size()); }
  // The segment's times: from its keyframe to the next (or one time unit
  // on for a closing segment back to the first).
  double GetStart(int segment) const { return this->Starts[segment]; }
  double GetEnd(int segment) const { return this->Ends[segment]; }

  /**
   * Position and velocity (per time unit) at the fraction u (0 to 1) of a
   * segment's time.
   */
  Vector Position(int segment, double u) const;
  Vector Velocity(int segment, double u) const;

  /**
   * Arc length of a segment.
   */
  double Length(int segment) const;

  /**
   * The fish's rotation at time t, as the trajectory gives it.
   */
  Quaternion Rotation(float t) const;

private:
  // x, y, z: c0 + c1 u + c2 u^2 + c3 u^3, per segment.
  struct Cubic
  {
    double C[3][4];
  };
  double SpeedAlong(int segment, double u) const;

  std::vector<double> Starts;
  std::vector<double> Ends;
  std::vector<Cubic> Cubics;
  vtkNew<vtkKochanekRotationSpline> Rotations;
  Quaternion SingleRotation;
  bool Single = false;
};

#endif
