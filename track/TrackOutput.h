/*=========================================================================

  Program:   Fish animation programs
  Module:    TrackOutput.h

=========================================================================*/
/**
 * The keyframe file a fitted track becomes: comment lines that say where it
 * came from (source file and format, the projection's origin, units, the
 * first fix's UTC time, tolerance, fixes read, left out by reason and used,
 * keyframes kept and the errors reached), "# path: open" or
 * "# path: closed", then "time,x,y,z" and one row a keyframe. Numbers are
 * written as the shortest text that reads back as the same single-precision
 * value, so that the file swims exactly the path that was checked.
 */

#ifndef TrackOutput_h
#define TrackOutput_h

#include "LocalTrack.h"
#include "RecordedTrack.h"
#include "TrackFit.h"

#include <string>

struct TrackSource
{
  std::string FileName;
  const RecordedTrack* Track = nullptr;
  const LocalTrack* Local = nullptr;
  double Tolerance = 5.0;
  int MaxKeyFrames = 0;
};

/**
 * The keyframe file's text.
 */
std::string TrackKeyFrameText(const TrackSource& source, const TrackFitResult& fit);

/**
 * The text of the fixes left out: "12 (10 with a repeated time, 2 invalid
 * (V) fixes)", or "none".
 */
std::string DroppedText(const RecordedTrack& track);

/**
 * The shortest decimal text of a single-precision value.
 */
std::string ShortestText(float value);

#endif
