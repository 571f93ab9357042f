/*=========================================================================

  Program:   Fish animation programs
  Module:    RecordedTrack.h

=========================================================================*/
/**
 * A recorded track as its file gives it: timed fixes in latitude,
 * longitude and height (or in metres, for a CSV file of x, y, z), the
 * file's format, and the fixes left out while reading, counted by reason.
 */

#ifndef RecordedTrack_h
#define RecordedTrack_h

#include <string>
#include <utility>
#include <vector>

struct TrackFix
{
  // Seconds: since 1970-01-01T00:00:00Z, or as the file gives them when it
  // has no calendar times (RecordedTrack::CalendarTime).
  double Time = 0.0;
  // Degrees north and east, metres above the WGS84 ellipsoid's datum as the
  // file gives them; or x, y, z in metres (RecordedTrack::Geographic).
  double Latitude = 0.0;
  double Longitude = 0.0;
  double Height = 0.0;
  // The file's line of the fix, for messages.
  int Line = 0;
};

struct RecordedTrack
{
  // "GPX 1.1", "IGC", "CSV", ...
  std::string Format;
  bool Geographic = true;
  bool CalendarTime = true;
  // The fixes read, in file order.
  std::vector<TrackFix> Fixes;
  // Every fix the file holds, used or not.
  long long FixesRead = 0;
  // Fixes left out, by reason, in the order the reasons first came up.
  std::vector<std::pair<std::string, long long>> Dropped;
  // One line each for standard error: what was read past (waypoints,
  // routes), which altitude was taken.
  std::vector<std::string> Notes;

  // Counts one fix left out for the reason.
  void Drop(const std::string& reason, long long count = 1);
  long long DroppedCount() const;
};

#endif
