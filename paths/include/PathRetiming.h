/*=========================================================================

  Program:   Fish animation programs
  Module:    PathRetiming.h

=========================================================================*/
/**
 * Even speed: new key times for a keyframe file such that every segment of
 * its path, the closing one included, has the same mean speed. On a closed
 * path without a closing row the closing segment still lasts one time unit
 * (the splines close that way), so its length sets the speed; on an open
 * path, or a closed one ending at its closing row, the pass keeps its
 * duration. Every segment gets the time that its length takes at that
 * speed, a closing row like any other row. The first keyframe keeps its
 * time.
 *
 * A Kochanek spline's tangents depend on the spacing of its keys, so the
 * lengths change with the times: the times are found again from the new
 * lengths until the speeds agree to EvenSpeedTolerance. Each round reads
 * the retimed text with the keyframe file's own reader, so the path
 * measured is the one the programs will swim (doubled when it must be
 * swum twice).
 *
 * Only the time field of each row changes: positions, rotations, the
 * header, the order of the rows, comments and line ends stay as written.
 */

#ifndef PathRetiming_h
#define PathRetiming_h

#include <string>

struct KeyFramePath;

// The greatest spread of the segments' mean speeds that the retiming
// aims for (a relative 0.1%).
constexpr double EvenSpeedTolerance = 1e-3;

struct RetimedPath
{
  // The file's text with the new times.
  std::string Text;
  // The common mean speed, and how far the segments' mean speeds spread
  // round it (the largest over the smallest, less 1).
  double Speed = 0;
  double Spread = 0;
};

/**
 * Retimes the file fileName whose text was read into path. False, with one
 * line in error, when no times can even the path out (a segment that
 * stands still between two keyframes at one place, or times beyond the
 * file's bounds).
 */
bool EvenOutSpeed(const std::string& fileName, const std::string& text, const KeyFramePath& path,
  RetimedPath& retimed, std::string& error);

#endif
