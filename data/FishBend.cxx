/*=========================================================================

  Program:   Pelagrin data generator
  Module:    FishBend.cxx

=========================================================================*/
#include "FishBend.h"

#include "FishMesh.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace fishbend
{
namespace
{

// Arc length from the pivot to the tail tip; over this span the turning angle grows from zero to
// TailAngle.
constexpr double BendLength = fishmodel::TailTipX - PivotX;

// The angle grows with the square of the arc fraction, so the curvature rises linearly from zero
// at the pivot and the bent part joins the straight front without a kink. For example, at half of
// BendLength the angle is a quarter of TailAngle.
double TurningAngle(double arc)
{
  const double f = arc / BendLength;
  return TailAngle * f * f;
}

// Position of the bent centre line at the given arc length behind the pivot,
// relative to the pivot: the integral of (cos, sin) of the turning angle.
void BentCentreLine(double arc, double& along, double& across)
{
  // Simpson's rule needs an even step count; with 64 steps the weights run 1, 4, 2, 4, …, 2, 4, 1.
  constexpr int Steps = 64; // Simpson's rule; the integrand is smooth
  const double h = arc / Steps;
  along = 0.0;
  across = 0.0;
  for (int i = 0; i <= Steps; ++i)
  {
    const double weight = (i == 0 || i == Steps) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
    const double angle = TurningAngle(i * h);
    along += weight * std::cos(angle);
    across += weight * std::sin(angle);
  }
  // Scaling the weighted sums by h/3 completes Simpson's rule. At arc 0, h is 0, so both
  // coordinates come out 0.
  along *= h / 3.0;
  across *= h / 3.0;
}

double Distance(const Point& a, const Point& b)
{
  return std::sqrt(
    (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

double BasisWeight(double r, double radius)
{
  const double f = 1.0 - r / radius;
  return f * f;
}

// Stations along the body from the snout to the tail tip; at each, points
// across the body wide enough apart to hold the fins' tips, so that the
// whole section moves together.
constexpr int Stations = 13;
constexpr double StationOffsetsY[] = { 0.12, 0.24 };
constexpr double StationOffsetZ = 0.14;
constexpr double Radius = 0.5;

} // namespace

Point BendDisplacement(const Point& p)
{
  // Points at or in front of the pivot do not move, so the whole head stays rigid.
  const double arc = p[0] - PivotX;
  if (arc <= 0.0)
  {
    return { 0.0, 0.0, 0.0 };
  }
  double along = 0.0;
  double across = 0.0;
  BentCentreLine(arc, along, across);
  // The cross-section turns with the centre line about the model's y axis.
  const double angle = TurningAngle(arc);
  const double offset = p[2] - fishmodel::CentreZ;
  // The bent point is the pivot, plus the integrated centre line, plus the point's z offset
  // rotated by the turning angle. The result is the original position minus this bent position.
  // The y component is always 0 because the bend stays in the x–z plane.
  const double bentX = PivotX + along - offset * std::sin(angle);
  const double bentZ = fishmodel::CentreZ + across + offset * std::cos(angle);
  return { p[0] - bentX, 0.0, p[2] - bentZ };
}

std::vector<Point> ControlPointLayout()
{
  std::vector<Point> points;
  // There are 13 stations, evenly spaced from snout to tail tip; k = 6 falls midway. Each station
  // holds 7 points: the centre, two y offsets on each side and one z offset on each side. That
  // makes 91 control points in all.
  for (int k = 0; k < Stations; ++k)
  {
    const double x =
      fishmodel::SnoutX + (fishmodel::TailTipX - fishmodel::SnoutX) * k / (Stations - 1);
    const double y = fishmodel::CentreY;
    const double z = fishmodel::CentreZ;
    points.push_back({ x, y, z });
    for (double offset : StationOffsetsY)
    {
      points.push_back({ x, y + offset, z });
      points.push_back({ x, y - offset, z });
    }
    points.push_back({ x, y, z + StationOffsetZ });
    points.push_back({ x, y, z - StationOffsetZ });
  }
  return points;
}

double SupportRadius()
{
  return Radius;
}

bool FitDeformation(Deformation& deformation)
{
  // The radius is rounded to float before the fit, so the fit uses the same support radius that
  // the file stores.
  deformation.Radius = static_cast<float>(SupportRadius());
  deformation.ControlPoints = ControlPointLayout();
  // The file holds single-precision control points: fit to those.
  for (Point& c : deformation.ControlPoints)
  {
    for (double& v : c)
    {
      v = static_cast<float>(v);
    }
  }
  const std::vector<Point>& c = deformation.ControlPoints;
  const int n = static_cast<int>(c.size());

  // [ Phi  P ] [ weights ]   [ targets ]
  // [ P^T  0 ] [ affine  ] = [    0    ]
  // with Phi(i, j) = w(|c_i - c_j|) and P(i) = (1, x_i, y_i, z_i).
  Eigen::MatrixXd system = Eigen::MatrixXd::Zero(n + 4, n + 4);
  // The last four target rows stay zero. These side conditions keep the weights orthogonal to the
  // affine terms, so the system has a unique solution.
  Eigen::MatrixXd targets = Eigen::MatrixXd::Zero(n + 4, 3);
  for (int i = 0; i < n; ++i)
  {
    for (int j = 0; j < n; ++j)
    {
      const double r = Distance(c[i], c[j]);
      // The basis has compact support: it equals (1 − r/R)² inside the radius and 0 beyond it. The
      // diagonal, where r = 0, is 1.
      system(i, j) = r <= deformation.Radius ? BasisWeight(r, deformation.Radius) : 0.0;
    }
    const double affine[4] = { 1.0, c[i][0], c[i][1], c[i][2] };
    for (int k = 0; k < 4; ++k)
    {
      system(i, n + k) = affine[k];
      system(n + k, i) = affine[k];
    }
    const Point target = BendDisplacement(c[i]);
    for (int k = 0; k < 3; ++k)
    {
      targets(i, k) = target[k];
    }
  }

  const Eigen::FullPivLU<Eigen::MatrixXd> lu(system);
  // On failure, Radius and ControlPoints are already overwritten while Coefficients and Index are
  // left untouched.
  if (!lu.isInvertible())
  {
    return false;
  }
  const Eigen::MatrixXd solution = lu.solve(targets);
  const double residual = (system * solution - targets).norm();
  // The residual must be small relative to the target size, with a floor of 1. The negated
  // comparison also rejects a NaN residual.
  if (!(residual <= 1e-9 * std::max(1.0, targets.norm())))
  {
    return false;
  }

  // There are n + 4 rows. The first n are per-point weights; the last four are the constant, x, y
  // and z affine rows that EvaluateDisplacement reads at n to n + 3.
  deformation.Coefficients.assign(static_cast<size_t>(n + 4), Point{});
  for (int row = 0; row < n + 4; ++row)
  {
    for (int k = 0; k < 3; ++k)
    {
      deformation.Coefficients[row][k] = static_cast<float>(solution(row, k));
    }
  }
  // This is an identity map from control point to coefficient row. EvaluateDisplacement looks up
  // the weight row through it.
  deformation.Index.resize(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j)
  {
    deformation.Index[j] = j;
  }
  return true;
}

Point EvaluateDisplacement(const Deformation& deformation, const Point& p)
{
  // The result sums basis weight times coefficient row over the control points within Radius, then
  // adds the affine part. If no control point is within reach, the affine part is skipped and zero
  // is returned.
  const size_t n = deformation.ControlPoints.size();
  Point d{ 0.0, 0.0, 0.0 };
  bool near = false;
  for (size_t j = 0; j < n; ++j)
  {
    const double r = Distance(deformation.ControlPoints[j], p);
    if (r > deformation.Radius)
    {
      continue;
    }
    near = true;
    const double w = BasisWeight(r, deformation.Radius);
    const Point& row = deformation.Coefficients[static_cast<size_t>(deformation.Index[j])];
    for (int k = 0; k < 3; ++k)
    {
      d[k] += w * row[k];
    }
  }
  if (!near)
  {
    return d;
  }
  for (int k = 0; k < 3; ++k)
  {
    d[k] += deformation.Coefficients[n][k] + deformation.Coefficients[n + 1][k] * p[0] +
      deformation.Coefficients[n + 2][k] * p[1] + deformation.Coefficients[n + 3][k] * p[2];
  }
  return d;
}

double FarthestFromControlPoints(const Deformation& deformation, const std::vector<Point>& points)
{
  // The result is the largest distance from any point to its nearest control point. It is 0 for an
  // empty point list.
  double farthest = 0.0;
  for (const Point& p : points)
  {
    double nearest = std::numeric_limits<double>::infinity();
    for (const Point& c : deformation.ControlPoints)
    {
      nearest = std::min(nearest, Distance(c, p));
    }
    farthest = std::max(farthest, nearest);
  }
  return farthest;
}

bool WriteDeformationFile(const std::string& path, const Deformation& deformation)
{
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file)
  {
    return false;
  }
  // %.9g prints every single-precision value so that it reads back exactly.
  auto real = [](double v) { return static_cast<double>(static_cast<float>(v)); };
  // The file holds a bracketed radius, then three blocks: control points, coefficient rows and
  // indices. Each block starts with its bracketed count.
  std::fprintf(file, "[%.9g]\n", real(deformation.Radius));
  std::fprintf(file, "[%d]\n", static_cast<int>(deformation.ControlPoints.size()));
  for (const Point& c : deformation.ControlPoints)
  {
    std::fprintf(file, "%.9g %.9g %.9g\n", real(c[0]), real(c[1]), real(c[2]));
  }
  std::fprintf(file, "[%d]\n", static_cast<int>(deformation.Coefficients.size()));
  for (const Point& row : deformation.Coefficients)
  {
    std::fprintf(file, "%.9g %.9g %.9g\n", real(row[0]), real(row[1]), real(row[2]));
  }
  std::fprintf(file, "[%d]\n", static_cast<int>(deformation.Index.size()));
  for (int index : deformation.Index)
  {
    std::fprintf(file, "%d\n", index);
  }
  // The stream error is read before fclose. The call fails if writing or closing failed.
  const bool written = !std::ferror(file);
  return std::fclose(file) == 0 && written;
}

} // namespace fishbend
