/*=========================================================================

  Program:   Fish animation programs
  Module:    SwumTrajectory.h

=========================================================================*/
/**
 * The path the programs swim through a track's keyframes, and the check of
 * a fit against it.
 *
 * An open path is the motion library's trajectory left open: its position
 * splines run from the first keyframe to the last, standing still at both
 * ends. A closed path ends in a closing row (a last keyframe at the first
 * one's position, whose time ends the period): it is swum as an open
 * trajectory with one keyframe of the period before and one after added,
 * so that the splines run through the closing row as through any other
 * keyframe, and it is evaluated from the first keyframe to the closing row.
 */

#ifndef SwumTrajectory_h
#define SwumTrajectory_h

#include "FishKeyFrame.h"

#include "vtkSmartPointer.h"

#include <array>
#include <cstddef>
#include <vector>

class vtkTrajectory;

/**
 * The keyframes the trajectory is built from: keys as they are for an open
 * path; for a closed one (keys ending in the closing row, at least two),
 * with the keyframe before the closing row one period earlier in front and
 * the second keyframe one period later behind.
 */
std::vector<FishKeyFrame> SwumKeyFrames(const std::vector<FishKeyFrame>& keys, bool closed);

/**
 * The open trajectory through keyframes as SwumKeyFrames gives them.
 */
vtkSmartPointer<vtkTrajectory> BuildSwumTrajectory(const std::vector<FishKeyFrame>& swumKeys);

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
 * The distance between each fix and the trajectory at the fix's time (in
 * time order, within the keys' span), evaluated by the trajectory itself.
 * Long paths are built as overlapping pieces of the trajectory, each used
 * only where its splines are those of the whole (a segment's cubic depends
 * on the keyframe before it and the one after it alone).
 */
FitErrors MeasureFit(const std::vector<FishKeyFrame>& keys, bool closed,
  const std::vector<double>& times, const std::vector<std::array<double, 3>>& positions);

#endif
