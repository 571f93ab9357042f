/*=========================================================================

  Program:   Fish animation programs
  Module:    SwumTrajectory.h

=========================================================================*/
/**
 * The check of a fit against the path the programs swim through its
 * keyframes: the trajectory BuildSwumPath (paths/) makes, open or closed
 * at its closing row, evaluated at each fix's own time.
 */

#ifndef SwumTrajectory_h
#define SwumTrajectory_h

#include "FishKeyFrame.h"

#include <array>
#include <cstddef>
#include <vector>

struct FitErrors
{
  double Maximum = 0.0;
  double RootMeanSquare = 0.0;
  // The index of the fix with the largest error.
  std::size_t Worst = 0;
  // Every fix's error, beside the fixes.
  std::vector<double> PerFix;
};

/**
 * The distance between each fix and the swum trajectory at the fix's time
 * (the keys' times and the fixes' in seconds from the first fix).
 */
FitErrors MeasureFit(const std::vector<FishKeyFrame>& keys, bool closed,
  const std::vector<double>& times, const std::vector<std::array<double, 3>>& positions);

#endif
