/*=========================================================================

  Program:   Fish animation programs
  Module:    TrackFit.h

=========================================================================*/
/**
 * The fewest keyframes for a track: a subset of its fixes, at their own
 * times, through which the path the programs swim (SwumTrajectory) passes
 * within the tolerance of every fix at that fix's own time.
 *
 * The fit starts with every fix a keyframe and takes out, one at a time,
 * the keyframe whose removal leaves the smallest error, while that error
 * stays within the tolerance (or, with a keyframe limit, until no more than
 * the limit are left). The splines are local: a segment's cubic depends on
 * its two keyframes and their neighbours only, so a removal changes three
 * segments and the costs of the six keyframes round it, which are worked
 * out again with an evaluator of the same cubics on the fixes of those
 * segments alone. At the end every fix is measured against the trajectory
 * itself (MeasureFit); a fix found beyond the tolerance (by rounding to
 * single precision) becomes a keyframe and the fit is measured again.
 *
 * A closed path ends in a closing row at the first fix's position: at the
 * last fix's time when the last fix lies within the tolerance of the first,
 * otherwise (the last fix then a keyframe) after the time the track's mean
 * speed takes to cover the distance back.
 */

#ifndef TrackFit_h
#define TrackFit_h

#include "LocalTrack.h"
#include "SwumTrajectory.h"

#include <functional>
#include <string>
#include <vector>

// The most keyframes a keyframe file holds.
constexpr int TrackMaxKeyFrames = 100000;
// --path auto closes a track whose last fix lies within this many
// tolerances of its first.
constexpr double TrackClosingTolerances = 3.0;

enum class TrackPathShape
{
  Open,
  Closed,
  Auto
};

struct TrackFitOptions
{
  double Tolerance = 5.0;
  // 0: as many as the tolerance needs.
  int MaxKeyFrames = 0;
  TrackPathShape Shape = TrackPathShape::Auto;
  // Called now and then with the keyframes left, for a progress line.
  std::function<void(std::size_t keyFramesLeft)> Progress;
};

struct TrackFitResult
{
  // Positions only, in time order; a closed path's last is its closing row.
  std::vector<FishKeyFrame> KeyFrames;
  // The fix each keyframe was taken from (the closing row: the first fix).
  std::vector<std::size_t> Fixes;
  bool Closed = false;
  // Measured with the trajectory at every fix.
  FitErrors Errors;
  // Times the swum path found fixes beyond the tolerance that the fit's
  // own evaluator had kept within it, and those fixes became keyframes
  // again: 0 while the two agree (single precision aside).
  int Remeasured = 0;
};

/**
 * Fits the track. False with a one-line error (naming fileName) when the
 * tolerance needs more keyframes than a keyframe file holds.
 */
bool FitTrack(const std::string& fileName, const LocalTrack& track, const TrackFitOptions& options,
  TrackFitResult& result, std::string& error);

#endif
