/*=========================================================================

  Program:   Fish animation programs
  Module:    CsvTrackReader.cxx

=========================================================================*/
// CSV with a header naming its columns: a time column and either x, y, z in
// metres or latitude, longitude and an optional height. Fields are split at
// commas (or at semicolons or tabs when the header has no comma); quotes
// round a field are taken off; lines starting with '#' and blank lines are
// skipped; extra columns are ignored.
#include "TrackReaders.h"
#include "TrackTime.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Takes off spaces, tabs and carriage returns at both ends (so CRLF lines read the same), then one
// pair of double quotes, only when the field both starts and ends with one. For example, ` "a b" `
// becomes `a b`; quotes inside are kept, and a blank field gives an empty string.
std::string Trimmed(const std::string& text)
{
  const char* space = " \t\r";
  const std::size_t first = text.find_first_not_of(space);
  if (first == std::string::npos)
  {
    return std::string();
  }
  std::string trimmed = text.substr(first, text.find_last_not_of(space) - first + 1);
  if (trimmed.size() >= 2 && trimmed.front() == '"' && trimmed.back() == '"')
  {
    trimmed = trimmed.substr(1, trimmed.size() - 2);
  }
  return trimmed;
}

std::string Lower(std::string text)
{
  // Each char is passed to tolower as unsigned char, because a negative char is outside tolower's
  // domain.
  std::transform(text.begin(), text.end(), text.begin(),
    [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Each separator starts a new field, so "a,,b" gives three fields with an empty middle, and a
// trailing separator gives an empty last field.
void Split(const std::string& line, char separator, std::vector<std::string>& fields)
{
  fields.clear();
  std::size_t start = 0;
  for (;;)
  {
    const std::size_t end = line.find(separator, start);
    // On the last field, end is npos, so end - start is huge and substr takes the rest of the
    // line.
    fields.push_back(Trimmed(line.substr(start, end - start)));
    if (end == std::string::npos)
    {
      return;
    }
    start = end + 1;
  }
}

// The column of the first name of names the header has, or -1.
int FindColumn(const std::vector<std::string>& header, std::initializer_list<const char*> names)
{
  for (const char* name : names)
  {
    const auto found = std::find(header.begin(), header.end(), name);
    if (found != header.end())
    {
      return static_cast<int>(found - header.begin());
    }
  }
  return -1;
}

int FindTimeColumn(const std::string& fileName, int line, const std::vector<std::string>& header,
  const std::string& named)
{
  if (!named.empty())
  {
    // The name given is lowered to match the lowered header, so --time-column When finds "when". A
    // name that is not there is refused with no fallback.
    const int column = FindColumn(header, { Lower(named).c_str() });
    if (column < 0)
    {
      FailTrack(fileName, line, "no column named " + QuotedText(named) + " (--time-column)");
    }
    return column;
  }
  int column = FindColumn(header, { "time", "t", "timestamp", "datetime" });
  // Only when no exact name matches, the first header containing "time" or "date" is taken; the
  // loop stops at the first hit.
  for (std::size_t i = 0; column < 0 && i < header.size(); ++i)
  {
    if (header[i].find("time") != std::string::npos || header[i].find("date") != std::string::npos)
    {
      column = static_cast<int>(i);
    }
  }
  if (column < 0)
  {
    FailTrack(fileName, line,
      "no time column: the header names none of time, t, timestamp, datetime or a name with "
      "'time' or 'date' in it (--time-column NAME names another)");
  }
  return column;
}

enum class TimeKind
{
  Seconds,
  Iso,
  Pattern
};

// The header's column indices, with -1 for absent. Needed is the highest index used plus one: no
// data row may be shorter than that.
struct Columns
{
  int Time = -1;
  int X = -1; // x or latitude
  int Y = -1; // y or longitude
  int Z = -1; // z, height or depth; -1 when there is none
  bool Depth = false;
  bool Geographic = true;
  std::size_t Needed = 0;
};

Columns FindColumns(const std::string& fileName, int line, const std::vector<std::string>& header,
  const TrackReadOptions& options)
{
  Columns columns;
  columns.Time = FindTimeColumn(fileName, line, header, options.TimeColumn);
  columns.X = FindColumn(header, { "lat", "latitude" });
  columns.Y = FindColumn(header, { "lon", "lng", "long", "longitude" });
  if (columns.X >= 0 && columns.Y >= 0)
  {
    // A geographic height comes from the first height-like name. Depth is used only when none is
    // present, and it flips the sign.
    columns.Z = FindColumn(header, { "ele", "elevation", "alt", "altitude", "height", "z" });
    if (columns.Z < 0)
    {
      columns.Z = FindColumn(header, { "depth" });
      columns.Depth = columns.Z >= 0;
    }
  }
  else
  {
    // Without both lat and lon, x and y in metres are required and z is optional.
    columns.Geographic = false;
    columns.X = FindColumn(header, { "x" });
    columns.Y = FindColumn(header, { "y" });
    columns.Z = FindColumn(header, { "z" });
    if (columns.X < 0 || columns.Y < 0)
    {
      FailTrack(fileName, line,
        "no position columns: the header names neither lat and lon (latitude, lng, longitude) "
        "nor x and y");
    }
  }
  // An absent Z is -1 and never raises the maximum. For example, the header id;t;x;y;z;note uses
  // columns 1 to 4, so Needed is 5 and the note column may be missing.
  columns.Needed =
    static_cast<std::size_t>(std::max({ columns.Time, columns.X, columns.Y, columns.Z })) + 1;
  return columns;
}

// The kind is fixed once for the whole file, so a later row in another spelling is refused. The
// message says which kind was tried.
double ReadTime(const std::string& fileName, int line, const std::string& field, TimeKind kind,
  const std::string& pattern)
{
  double seconds = 0.0;
  bool read = false;
  std::string tried;
  switch (kind)
  {
    case TimeKind::Seconds:
      read = ParseNumber(field, seconds);
      tried = "seconds, as on the first row";
      break;
    case TimeKind::Iso:
      read = ParseIsoTime(field, seconds);
      tried = "ISO 8601, as on the first row; --time-format FORMAT reads others";
      break;
    case TimeKind::Pattern:
      read = ParseTimeWithFormat(field, pattern, seconds);
      tried = "--time-format " + QuotedText(pattern);
      break;
  }
  if (!read)
  {
    FailTrack(fileName, line, QuotedText(field) + " is not a time (tried: " + tried + ")");
  }
  return seconds;
}

double ReadCoordinate(
  const std::string& fileName, int line, const std::string& field, const std::string& name)
{
  double value = 0.0;
  if (!ParseNumber(field, value))
  {
    // The column's name in the message is the lowered header text.
    FailTrack(fileName, line, QuotedText(field) + " in column '" + name + "' is not a number");
  }
  return value;
}
}

//------------------------------------------------------------------------------
void ReadCsvTrackText(const std::string& fileName, const std::string& text,
  const TrackReadOptions& options, RecordedTrack& track)
{
  // Later stages read the format from track.Format, for example in the keyframe file's comments.
  track.Format = "CSV";
  std::vector<std::string> header;
  std::vector<std::string> fields;
  Columns columns;
  // Only the header line decides the separator: a comma first, then a semicolon, then a tab, with
  // a comma as the fallback. Data rows are split at the same character.
  char separator = ',';
  TimeKind kind = TimeKind::Iso;
  bool first = true;
  ForEachLine(text,
    [&](int number, const std::string& line)
    {
      // The trimmed line only decides whether to skip it. Rows are split from the raw line, and
      // each field is trimmed on its own.
      const std::string content = Trimmed(line);
      if (content.empty() || content[0] == '#')
      {
        return;
      }
      // An empty header means it has not been read yet. Split always yields at least one field, so
      // the first line with content is always the header.
      if (header.empty())
      {
        separator = content.find(',') != std::string::npos ? ','
          : content.find(';') != std::string::npos         ? ';'
          : content.find('\t') != std::string::npos        ? '\t'
                                                           : ',';
        // Only the header is lowered, so column matching ignores case while the fields keep
        // theirs.
        Split(Lower(content), separator, header);
        columns = FindColumns(fileName, number, header, options);
        track.Geographic = columns.Geographic;
        return;
      }
      Split(line, separator, fields);
      if (fields.size() < columns.Needed)
      {
        FailTrack(fileName, number,
          std::to_string(fields.size()) + " fields where the header's columns need " +
            std::to_string(columns.Needed));
      }
      // Counted before the checks below, so a row dropped for a missing position still counts as
      // read.
      ++track.FixesRead;
      const std::string& timeField = fields[columns.Time];
      if (first)
      {
        double seconds = 0.0;
        // The kind is decided on the first data row, even if that row is then dropped. With
        // --time-format set, the pattern is used; a plain number means seconds; anything else is
        // taken as ISO 8601. For example, the first time "10" makes every time seconds.
        kind = !options.TimeFormat.empty()  ? TimeKind::Pattern
          : ParseNumber(timeField, seconds) ? TimeKind::Seconds
                                            : TimeKind::Iso;
        track.CalendarTime = kind != TimeKind::Seconds;
        first = false;
      }
      // A missing position or time drops the row and leaves the rest of the file usable. Only a
      // field that is present but unreadable refuses the file.
      if (fields[columns.X].empty() || fields[columns.Y].empty() || timeField.empty())
      {
        track.Drop("without a position or a time");
        return;
      }
      TrackFix fix;
      fix.Line = number;
      fix.Time = ReadTime(fileName, number, timeField, kind, options.TimeFormat);
      // Without geographic columns, Latitude and Longitude hold x and y in metres.
      fix.Latitude = ReadCoordinate(fileName, number, fields[columns.X], header[columns.X]);
      fix.Longitude = ReadCoordinate(fileName, number, fields[columns.Y], header[columns.Y]);
      // NaN marks a fix without a height, either because there is no height column or because the
      // field is empty.
      fix.Height = std::numeric_limits<double>::quiet_NaN();
      if (columns.Z >= 0 && !fields[columns.Z].empty())
      {
        fix.Height = ReadCoordinate(fileName, number, fields[columns.Z], header[columns.Z]) *
          (columns.Depth ? -1.0 : 1.0);
      }
      // Only latitude and longitude are range-checked here; x and y in metres are not checked at
      // this point.
      if (columns.Geographic)
      {
        CheckLatitudeLongitude(fileName, number, fix.Latitude, fix.Longitude);
      }
      track.Fixes.push_back(fix);
    });
  if (header.empty())
  {
    FailTrack(fileName, 0, "an empty CSV file: no header");
  }
  // A header without data rows is refused separately from an empty file.
  if (track.FixesRead == 0)
  {
    FailTrack(fileName, 0, "a CSV file without rows after its header");
  }
}
