/*=========================================================================

  Program:   Fish animation programs
  Module:    TrackFile.h

=========================================================================*/
/**
 * Reading a recorded track: GPX 1.0 and 1.1 (through pugixml, which expands
 * no entities of a document type), IGC flight logs, and CSV files with a
 * header naming their columns. The format is chosen by the file's extension
 * (.gpx, .igc, .csv or .txt), otherwise by its first bytes.
 *
 * Every refusal is one line naming the file and, where there is one, the
 * line: "walk.gpx:12: latitude 91.5 is beyond +-90".
 */

#ifndef TrackFile_h
#define TrackFile_h

#include "RecordedTrack.h"

#include <cstddef>
#include <string>

// Larger files are refused before they are read.
constexpr std::size_t TrackFileMaxBytes = std::size_t{ 256 } << 20;

struct TrackReadOptions
{
  // GPX: the track segment to read, counted from 1 over all tracks; 0 joins
  // them all in order.
  int Segment = 0;
  // CSV: the time column's name (otherwise found by its name), and a
  // strptime pattern for its times (otherwise seconds or ISO 8601).
  std::string TimeColumn;
  std::string TimeFormat;
};

/**
 * Reads a track file. False with a one-line error for a file that cannot be
 * read or is not a track of a known format.
 */
bool ReadTrackFile(const std::string& fileName, const TrackReadOptions& options,
  RecordedTrack& track, std::string& error);

/**
 * The same on text in memory; fileName names it in messages and its
 * extension chooses the format.
 */
bool ReadTrackText(const std::string& fileName, const std::string& text,
  const TrackReadOptions& options, RecordedTrack& track, std::string& error);

#endif
