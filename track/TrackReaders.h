/*=========================================================================

  Program:   Fish animation programs
  Module:    TrackReaders.h

=========================================================================*/
/**
 * The readers of each track format and what they share, inside the room:
 * each reads text already in memory into a RecordedTrack and throws
 * TrackReadFailure, one line of message, for what it refuses.
 */

#ifndef TrackReaders_h
#define TrackReaders_h

#include "RecordedTrack.h"
#include "TrackFile.h"

#include <functional>
#include <string>

struct TrackReadFailure
{
  std::string Message;
};

/**
 * Throws the failure "fileName:line: what" (no line when line is 0).
 */
[[noreturn]] void FailTrack(const std::string& fileName, long long line, const std::string& what);

/**
 * Text from the file quoted in a message: on one line and short.
 */
std::string QuotedText(const std::string& text);

/**
 * A whole field as a finite number, the same in every locale.
 */
bool ParseNumber(const std::string& field, double& value);

/**
 * Refuses a latitude beyond +-90 or a longitude beyond +-180.
 */
void CheckLatitudeLongitude(
  const std::string& fileName, int line, double latitude, double longitude);

/**
 * Calls each(number, line) for every line of the text, numbered from 1,
 * without its line end (a Windows one too) and, on the first line, without
 * a UTF-8 byte-order mark.
 */
void ForEachLine(
  const std::string& text, const std::function<void(int number, const std::string& line)>& each);

/**
 * Heights the file did not give (NaN) taken from the fix before (or the
 * first that has one); 0 where no fix has one.
 */
void FillMissingHeights(RecordedTrack& track);

void ReadGpxText(const std::string& fileName, const std::string& text,
  const TrackReadOptions& options, RecordedTrack& track);
void ReadIgcText(const std::string& fileName, const std::string& text, RecordedTrack& track);
void ReadCsvTrackText(const std::string& fileName, const std::string& text,
  const TrackReadOptions& options, RecordedTrack& track);

#endif
