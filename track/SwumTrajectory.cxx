/*=========================================================================

  Program:   Fish animation programs
  Module:    SwumTrajectory.cxx

=========================================================================*/
#include "SwumTrajectory.h"

#include "SwumPath.h"
#include "vtkTrajectory.h"

#include <cmath>

//------------------------------------------------------------------------------
FitErrors MeasureFit(const std::vector<FishKeyFrame>& keys, bool closed,
  const std::vector<double>& times, const std::vector<std::array<double, 3>>& positions)
{
  FitErrors errors;
  errors.PerFix.assign(times.size(), 0.0);
  // The trajectory is built once and evaluated at every fix; positions needs an entry for every
  // time.
  const FishPathPass pass = BuildSwumPath(keys, !closed);
  double squares = 0.0;
  for (std::size_t fix = 0; fix < times.size(); ++fix)
  {
    // As the programs evaluate it: at a time in single precision.
    float x, y, z, angle, axis[3];
    pass.Trajectory->Evaluate(static_cast<float>(times[fix]), x, y, z, angle, axis);
    const double dx = x - positions[fix][0];
    const double dy = y - positions[fix][1];
    const double dz = z - positions[fix][2];
    const double error = std::sqrt(dx * dx + dy * dy + dz * dz);
    errors.PerFix[fix] = error;
    squares += error * error;
    // The strict comparison keeps the first fix among equal largest errors; if every error is 0,
    // Worst stays 0.
    if (error > errors.Maximum)
    {
      errors.Maximum = error;
      errors.Worst = fix;
    }
  }
  // Root mean square of the distances: errors of 3 and 4 m give sqrt(25 / 2), about 3.54 m.
  errors.RootMeanSquare = times.empty() ? 0.0 : std::sqrt(squares / times.size());
  return errors;
}
