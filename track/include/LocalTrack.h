/*=========================================================================

  Program:   Fish animation programs
  Module:    LocalTrack.h

=========================================================================*/
/**
 * A recorded track made ready to fit: cleaned (fixes out of time order,
 * with repeated times, or outside --from/--to left out and counted), then
 * projected to east, north and up in metres on the tangent plane at its
 * first fix (GeographicLib's LocalCartesian on WGS84), its times in seconds
 * from the first fix.
 *
 * Times are kept in single precision, as the keyframe file and the
 * trajectory keep them: a fix whose time rounds to its predecessor's counts
 * as a repeated time.
 */

#ifndef LocalTrack_h
#define LocalTrack_h

#include "RecordedTrack.h"

#include <array>
#include <string>
#include <vector>

// The keyframe file's bound on times and coordinates.
constexpr double TrackMaxCoordinate = 1.0e6;

struct LocalTrack
{
  std::vector<double> Times;
  std::vector<std::array<double, 3>> Positions;
  std::vector<int> Lines;
  // The first fix: latitude, longitude and height (or x, y, z when the
  // file gives metres), and its time as the file gives it.
  double Origin[3] = { 0.0, 0.0, 0.0 };
  double StartTime = 0.0;
};

// --from and --to: a time as the file's, or seconds after its first fix.
struct TrackTimeLimit
{
  enum Kind
  {
    None,
    FromStart,
    Absolute
  };
  Kind Given = None;
  double Seconds = 0.0;
};

/**
 * Reads a --from or --to value: a number of seconds after the first fix,
 * or an ISO 8601 time. False for anything else.
 */
bool ParseTimeLimit(const std::string& text, TrackTimeLimit& limit);

/**
 * Leaves out, and counts in track.Dropped, the fixes outside from and to,
 * with a time equal to (in single precision from the first fix) or before
 * the last fix kept. False with a one-line error when fewer than two fixes
 * are left, or for an ISO 8601 limit on a file without calendar times.
 */
bool CleanTrack(const std::string& fileName, const TrackTimeLimit& from, const TrackTimeLimit& to,
  RecordedTrack& track, std::string& error);

/**
 * Projects the cleaned fixes. False with a one-line error when the track
 * lasts longer, or reaches further from its first fix, than the keyframe
 * file's bound, or never moves: all its fixes within tolerance of one
 * place.
 */
bool ProjectTrack(const std::string& fileName, const RecordedTrack& track, double tolerance,
  LocalTrack& local, std::string& error);

/**
 * The longest time between neighbouring fixes, and the index of the fix
 * after it.
 */
double LongestGap(const LocalTrack& local, std::size_t& after);

#endif
