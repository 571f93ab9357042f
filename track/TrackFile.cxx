/*=========================================================================

  Program:   Fish animation programs
  Module:    TrackFile.cxx

=========================================================================*/
#include "TrackFile.h"

#include "TrackReaders.h"

#include "InputFile.h"
#include "NameText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

//------------------------------------------------------------------------------
void RecordedTrack::Drop(const std::string& reason, long long count)
{
  // Drop adds to the count of an existing reason, so each reason has one entry, in the order it
  // was first seen.
  for (auto& dropped : this->Dropped)
  {
    if (dropped.first == reason)
    {
      dropped.second += count;
      return;
    }
  }
  this->Dropped.emplace_back(reason, count);
}

//------------------------------------------------------------------------------
long long RecordedTrack::DroppedCount() const
{
  // DroppedCount is the sum over all reasons; it is 0 when nothing was dropped.
  long long count = 0;
  for (const auto& dropped : this->Dropped)
  {
    count += dropped.second;
  }
  return count;
}

//------------------------------------------------------------------------------
void FailTrack(const std::string& fileName, long long line, const std::string& what)
{
  // FailTrack never returns, so callers can treat the lines after it as reached only on valid
  // input.
  throw TrackReadFailure{ FileLineMessage(fileName, line, what) };
}

//------------------------------------------------------------------------------
std::string QuotedText(const std::string& text)
{
  // Short, and on one line whatever bytes the file holds.
  constexpr std::size_t shown = 40;
  // A 50-byte field shows its first 40 bytes made printable, followed by "...'"; a field of 40
  // bytes or fewer is quoted whole.
  return "'" + PrintableText(text.substr(0, shown)) + (text.size() > shown ? "...'" : "'");
}

//------------------------------------------------------------------------------
bool ParseNumber(const std::string& field, double& value)
{
  const char* first = field.data();
  const char* last = first + field.size();
  // std::from_chars takes no leading '+', so one is skipped here; a second one, as in "++1", or an
  // empty field is refused.
  if (first != last && *first == '+')
  {
    ++first;
  }
  if (first == last || *first == '+')
  {
    return false;
  }
  const std::from_chars_result result = std::from_chars(first, last, value);
  // The whole field must be consumed, so " 1" or "1x" fail; "1e999" fails with a range error, and
  // "inf" or "nan" parse but fail the finiteness test.
  return result.ptr == last && result.ec == std::errc() && std::isfinite(value);
}

//------------------------------------------------------------------------------
void CheckLatitudeLongitude(
  const std::string& fileName, int line, double latitude, double longitude)
{
  std::ostringstream what;
  // The bounds are inclusive: exactly 90 or -180 passes.
  if (std::fabs(latitude) > 90.0)
  {
    what << "latitude " << latitude << " is beyond +-90";
    FailTrack(fileName, line, what.str());
  }
  if (std::fabs(longitude) > 180.0)
  {
    what << "longitude " << longitude << " is beyond +-180";
    FailTrack(fileName, line, what.str());
  }
}

//------------------------------------------------------------------------------
void ForEachLine(
  const std::string& text, const std::function<void(int number, const std::string& line)>& each)
{
  // A UTF-8 byte order mark is skipped, and lines are numbered from 1 after it.
  std::size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  std::string line;
  for (int number = 1; start < text.size(); ++number)
  {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
    {
      end = text.size();
    }
    line.assign(text, start, end - start);
    start = end + 1;
    // Only one trailing carriage return is removed, which turns CRLF lines into plain ones.
    if (!line.empty() && line.back() == '\r')
    {
      line.pop_back();
    }
    each(number, line);
  }
}

//------------------------------------------------------------------------------
void FillMissingHeights(RecordedTrack& track)
{
  // The first known height seeds the carry, so leading gaps take it; heights NaN, 5, NaN, 7 become
  // 5, 5, 5, 7, and a track with none becomes all 0.
  double known = 0.0;
  for (const TrackFix& fix : track.Fixes)
  {
    if (!std::isnan(fix.Height))
    {
      known = fix.Height;
      break;
    }
  }
  for (TrackFix& fix : track.Fixes)
  {
    if (std::isnan(fix.Height))
    {
      fix.Height = known;
    }
    known = fix.Height;
  }
}

namespace
{
enum class Format
{
  Gpx,
  Igc,
  Csv
};

std::string LowerExtension(const std::string& fileName)
{
  // A dot counts only after the last '/', so "dir.v/file" has no extension and "track.GPX" gives
  // "gpx".
  const std::size_t slash = fileName.find_last_of('/');
  const std::size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
  {
    return std::string();
  }
  std::string extension = fileName.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
    [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// The extension decides; a file without a known one is recognised by its
// first bytes: XML starts with '<', an IGC log with its A record.
Format ChooseFormat(const std::string& fileName, const std::string& text)
{
  const std::string extension = LowerExtension(fileName);
  if (extension == "gpx" || extension == "xml")
  {
    return Format::Gpx;
  }
  if (extension == "igc")
  {
    return Format::Igc;
  }
  if (extension == "csv" || extension == "txt")
  {
    return Format::Csv;
  }
  // With no known extension, the format is sniffed from the text after a byte order mark and
  // leading whitespace.
  std::size_t first = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first])))
  {
    ++first;
  }
  if (first < text.size() && text[first] == '<')
  {
    return Format::Gpx;
  }
  // An IGC log needs both the leading 'A' and a line that starts with 'B'; otherwise the text
  // falls back to CSV.
  if (first < text.size() && text[first] == 'A' && text.find("\nB") != std::string::npos)
  {
    return Format::Igc;
  }
  return Format::Csv;
}
}

//------------------------------------------------------------------------------
bool ReadTrackText(const std::string& fileName, const std::string& text,
  const TrackReadOptions& options, RecordedTrack& track, std::string& error)
{
  // The outputs are reset first, so a failure leaves an empty track rather than a previous one.
  track = RecordedTrack();
  error.clear();
  try
  {
    if (text.size() > TrackFileMaxBytes)
    {
      // The limit shifted right by 20 is shown in whole MiB, rounded down.
      FailTrack(fileName, 0, "larger than " + std::to_string(TrackFileMaxBytes >> 20) + " MiB");
    }
    const Format format = ChooseFormat(fileName, text);
    // GPX is left to its own reader; for the other formats the error names the line of the first
    // NUL, 1 plus the newlines before it.
    if (format != Format::Gpx && text.find('\0') != std::string::npos)
    {
      const std::size_t at = text.find('\0');
      FailTrack(fileName, 1 + std::count(text.begin(), text.begin() + at, '\n'),
        "binary data (a NUL byte), not a track");
    }
    switch (format)
    {
      case Format::Gpx:
        ReadGpxText(fileName, text, options, track);
        break;
      case Format::Igc:
        ReadIgcText(fileName, text, track);
        break;
      case Format::Csv:
        ReadCsvTrackText(fileName, text, options, track);
        break;
    }
    // Heights are filled only after a reader succeeds, whichever format was read.
    FillMissingHeights(track);
    return true;
  }
  catch (const TrackReadFailure& failure)
  {
    // A reader may have filled part of the track before throwing, so it is cleared again.
    track = RecordedTrack();
    error = failure.Message;
    return false;
  }
}

//------------------------------------------------------------------------------
bool ReadTrackFile(const std::string& fileName, const TrackReadOptions& options,
  RecordedTrack& track, std::string& error)
{
  track = RecordedTrack();
  // Only an accepted read reaches ReadTrackText, which checks the size again for text handed to it
  // directly.
  const InputFileText read = ReadInputFile(fileName, TrackFileMaxBytes);
  switch (read.Refusal)
  {
    case InputFileRefusal::None:
      return ReadTrackText(fileName, read.Text, options, track, error);
    case InputFileRefusal::CannotOpen:
      error = fileName + ": cannot be read: " + read.Reason;
      break;
    case InputFileRefusal::NotRegular:
      error = fileName + ": is " + read.Kind + ", not a track file";
      break;
    case InputFileRefusal::TooLarge:
      error = fileName + ": larger than " + std::to_string(TrackFileMaxBytes >> 20) + " MiB";
      break;
    case InputFileRefusal::CannotRead:
      error = fileName + ": cannot be read";
      break;
  }
  return false;
}
