/*=========================================================================

  Program:   Fish animation programs
  Module:    FishPathPass.h

=========================================================================*/
/**
 * A trajectory built beforehand for the program to swim, and the part of
 * it that one pass swims: a keyframe file's path, which may be open or end
 * at a closing row of its own, is built with keyframes before and after
 * the pass that shape its ends (SwumPath.h in paths/ builds it).
 */

#ifndef FishPathPass_h
#define FishPathPass_h

#include "vtkSmartPointer.h"
#include "vtkTrajectory.h"

struct FishPathPass
{
  vtkSmartPointer<vtkTrajectory> Trajectory;
  // One pass runs from Start for Duration time units.
  float Start = 0.0f;
  float Duration = 1.0f;
  // An open path ends elsewhere than it starts: the next pass starts again
  // from its start.
  bool Open = false;
  // Segments from keyframe to keyframe in one pass; a cycle has a number
  // of frames for each, up to a cap.
  int Segments = 1;
  // The pass's own keyframes (those it starts a segment at, or ends an open
  // path at): the trajectory's keyframes from FirstKeyFrame on. They get
  // the markers.
  int FirstKeyFrame = 0;
  int NumberOfKeyFrames = 0;
};

#endif
