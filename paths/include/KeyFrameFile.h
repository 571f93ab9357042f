/*=========================================================================

  Program:   Fish animation programs
  Module:    KeyFrameFile.h

=========================================================================*/
/**
 * Reading of a keyframe file: a user's own path for the fish.
 *
 * The file is plain CSV text, one keyframe a row after a header line. A "#"
 * starts a comment to the end of its line; blank lines, white space around
 * fields, Windows line ends and a UTF-8 byte-order mark are allowed. The
 * header is exactly one of
 *
 *   time,x,y,z,angle,ax,ay,az   time, position, rotation angle (radians)
 *                               about the axis (ax, ay, az)
 *   time,x,y,z                  positions only
 *
 * A comment line "# path: open" or "# path: closed" (the default) before
 * the first row says whether the path is open or closed (SwumPath.h shapes
 * each). A closed path whose last row stands at the first row's position
 * (with its rotation, up to a whole turn of the angle, in a file of its own
 * angles) ends at that closing row: its time is the period. Without one, the
 * closing segment back to the first row lasts one time unit.
 *
 * With positions only, every keyframe turns the fish about +z to face along
 * the path at its time (angle 0 faces +x), unwrapped from key to key so that
 * the fish never spins the long way round; a closing row faces as the first
 * row does, turned on by the whole turns the heading made on the way. A
 * rotation spline never flips a quaternion's sign, so on a closed path
 * without a closing row a heading that turns an odd number of times around
 * would come back negated and jerk in the closing segment: such a path is
 * swum twice per cycle (the keyframes doubled), and a note says so. A file
 * with its own angles is taken as it is, with a warning for every pair of
 * neighbouring keyframes (the pair closing the path included) that turns the
 * long way round.
 *
 * Rows may come in any time order; they are sorted by time. Bounds that keep
 * any file quick and the animation sane:
 *   - at most KeyFrameFileMaxBytes bytes, KeyFrameFileMaxLineLength
 *     characters a line and KeyFrameFileMaxRows keyframes;
 *   - every number finite also in single precision; times and coordinates
 *     within +-KeyFrameFileMaxCoordinate, angles within
 *     +-KeyFrameFileMaxAngle (about 160 turns), axis components within
 *     +-KeyFrameFileMaxCoordinate;
 *   - no two rows with the same time in single precision, and no axis of
 *     zero length with a non-zero angle.
 */

#ifndef KeyFrameFile_h
#define KeyFrameFile_h

#include "FishKeyFrame.h"

#include <cstddef>
#include <string>
#include <vector>

constexpr std::size_t KeyFrameFileMaxBytes = 16 << 20;
constexpr std::size_t KeyFrameFileMaxLineLength = 1024;
constexpr int KeyFrameFileMaxRows = 100000;
constexpr double KeyFrameFileMaxCoordinate = 1.0e6;
constexpr double KeyFrameFileMaxAngle = 1.0e3;

struct KeyFramePath
{
  // In time order, as the trajectory is to get them (doubled when swum twice).
  std::vector<FishKeyFrame> KeyFrames;
  // The file's line of each keyframe, beside KeyFrames (a doubled
  // keyframe has the line of the row it repeats).
  std::vector<int> Lines;
  bool PositionsOnly = false;
  // "# path: open": the fish swims from the first keyframe to the last.
  bool Open = false;
  // Closed, its last keyframe a closing row (the end of the closing
  // segment, at the first keyframe's place).
  bool ClosingRow = false;
  // Closed without a closing row, positions only, the heading turning an
  // odd number of times around.
  bool SwumTwice = false;
  // Rows read from the file.
  int FileKeyFrames = 0;
  // One line each, for standard error: the "swum twice" note and the
  // long-way warnings.
  std::vector<std::string> Notes;
};

/**
 * Read a keyframe file. On failure returns false with error set to one line
 * naming the file, the line number (where there is one) and what is wrong,
 * e.g. "path.csv:7: 'abc' in field 3 (y) is not a number". A file larger than
 * the bound is refused without being read whole.
 */
bool ReadKeyFrameFile(const std::string& fileName, KeyFramePath& path, std::string& error);

/**
 * The file's text as ReadKeyFrameFile reads it, with its errors; the size
 * bound is checked when the text is parsed.
 */
bool ReadKeyFrameFileText(const std::string& fileName, std::string& text, std::string& error);

/**
 * The same on text already in memory; fileName only names it in messages.
 */
bool ParseKeyFrameText(
  const std::string& fileName, const std::string& text, KeyFramePath& path, std::string& error);

#endif
