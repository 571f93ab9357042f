/*=========================================================================

  Program:   Fish animation programs
  Module:    SwumPath.h

=========================================================================*/
/**
 * The trajectory a fish swims through a path's keyframes, and the part of
 * it one pass swims: the one place that decides how a path's ends are
 * shaped, for every reader of keyframe files (pelagrin-swim, its editor,
 * pelagrin-report, pelagrin-record) and whatever else makes keyframes.
 *
 * Three kinds of path, from keyframes in strictly increasing time:
 *
 * - Closed, ending at a closing row: the last keyframe stands at the first
 *   one's position with its rotation (up to a whole turn of the angle). It
 *   ends the closing segment, whose time it gives, so the period is its
 *   time less the first's. The trajectory is an open one, with the
 *   keyframes before the closing row repeated one period earlier and those
 *   after the first one period later: every key, the first and the closing
 *   row too, has its true neighbours, and the path closes as smoothly as it
 *   runs anywhere else, with no extra loop. A heading that has turned an odd
 *   number of times comes back as the negated quaternion: the repeated keys
 *   carry that sign on, so the fish turns the short way there too.
 * - Closed, without one: the motion library's closed trajectory, whose
 *   closing segment, back to the first keyframe, lasts one time unit.
 * - Open: the fish swims from the first keyframe to the last. The keyframes
 *   next to each end are mirrored through it (time, position and rotation)
 *   before the first and after the last, so the path runs on through its
 *   ends as it ran into them: a straight line swum at an even speed keeps
 *   it to the end.
 *
 * A pass runs over [Start, Start + Duration]; the keyframes around it are
 * never swum.
 */

#ifndef SwumPath_h
#define SwumPath_h

#include "FishKeyFrame.h"
#include "FishPathPass.h"

#include <vector>

/**
 * Whether last, as the last keyframe of a closed path, is a closing row of
 * first: the same position exactly and the same rotation up to a whole turn
 * of the angle.
 */
bool IsClosingRow(const FishKeyFrame& first, const FishKeyFrame& last);

/**
 * The keys a path's splines are built from: the path's own keyframes with
 * those repeated or mirrored round them, whether the splines are closed,
 * and the pass (Keys[First] at its start).
 */
struct SwumKeys
{
  std::vector<FishKeyFrame> Keys;
  bool Closed = true;
  int First = 0;
  // The pass's own keyframes that start its segments (or end an open one).
  int NumberOfKeyFrames = 0;
  int Segments = 0;
  float Start = 0.0f;
  float Duration = 1.0f;
};

/**
 * The keys of the path through keyFrames (at least one, in strictly
 * increasing time), open or closed as asked.
 */
SwumKeys SwimmingKeys(const std::vector<FishKeyFrame>& keyFrames, bool open);

/**
 * The trajectory the programs swim through keyFrames, with its pass.
 */
FishPathPass BuildSwumPath(const std::vector<FishKeyFrame>& keyFrames, bool open);

#endif
