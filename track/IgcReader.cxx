/*=========================================================================

  Program:   Fish animation programs
  Module:    IgcReader.cxx

=========================================================================*/
// IGC flight logs: the date from HFDTE (HFDTEDDMMYY or HFDTEDATE:DDMMYY,NN)
// and the fixes from B records,
//   B HHMMSS DDMMmmm N|S DDDMMmmm E|W A|V PPPPP GGGGG
// (time UTC, latitude, longitude, validity, pressure and GNSS altitude in
// metres). The times are of one day and wrap past midnight UTC.
#include "TrackReaders.h"
#include "TrackTime.h"

#include <string>
#include <vector>

namespace
{
constexpr int BRecordLength = 35;

// Reads count digits at line[at], and false if any is not a digit.
bool IgcDigits(const std::string& line, std::size_t at, int count, long& value)
{
  value = 0;
  for (int i = 0; i < count; ++i)
  {
    const char c = line[at + i];
    if (c < '0' || c > '9')
    {
      return false;
    }
    value = value * 10 + (c - '0');
  }
  return true;
}

// An altitude field of five characters: digits, or '-' and four digits.
bool IgcAltitude(const std::string& line, std::size_t at, long& value)
{
  if (line[at] == '-')
  {
    if (!IgcDigits(line, at + 1, 4, value))
    {
      return false;
    }
    value = -value;
    return true;
  }
  return IgcDigits(line, at, 5, value);
}

struct BRecord
{
  long SecondOfDay;
  double Latitude;
  double Longitude;
  bool Valid;
  long Pressure;
  long Gnss;
  int Line;
};

BRecord ReadBRecord(const std::string& fileName, int number, const std::string& line)
{
  const std::string malformed =
    "a B record must read BHHMMSSDDMMmmmNDDDMMmmmEAPPPPPGGGGG, not " + QuotedText(line);
  if (line.size() < BRecordLength)
  {
    FailTrack(fileName, number, malformed);
  }
  long hours, minutes, seconds, latDegrees, latMinutes, lonDegrees, lonMinutes;
  BRecord record{};
  record.Line = number;
  const char north = line[14];
  const char east = line[23];
  const char validity = line[24];
  if (!IgcDigits(line, 1, 2, hours) || !IgcDigits(line, 3, 2, minutes) ||
    !IgcDigits(line, 5, 2, seconds) || !IgcDigits(line, 7, 2, latDegrees) ||
    !IgcDigits(line, 9, 5, latMinutes) || (north != 'N' && north != 'S') ||
    !IgcDigits(line, 15, 3, lonDegrees) || !IgcDigits(line, 18, 5, lonMinutes) ||
    (east != 'E' && east != 'W') || (validity != 'A' && validity != 'V') ||
    !IgcAltitude(line, 25, record.Pressure) || !IgcAltitude(line, 30, record.Gnss))
  {
    FailTrack(fileName, number, malformed);
  }
  if (hours > 23 || minutes > 59 || seconds > 59)
  {
    FailTrack(fileName, number, "the time " + line.substr(1, 6) + " is not a time of day");
  }
  if (latMinutes >= 60000 || lonMinutes >= 60000)
  {
    FailTrack(fileName, number, "minutes of 60 or more in " + QuotedText(line.substr(7, 17)));
  }
  record.SecondOfDay = hours * 3600 + minutes * 60 + seconds;
  record.Latitude = (latDegrees + latMinutes / 60000.0) * (north == 'S' ? -1.0 : 1.0);
  record.Longitude = (lonDegrees + lonMinutes / 60000.0) * (east == 'W' ? -1.0 : 1.0);
  CheckLatitudeLongitude(fileName, number, record.Latitude, record.Longitude);
  record.Valid = validity == 'A';
  return record;
}

// The flight's date in days since 1970-01-01, from an HFDTE record.
long long ReadDate(const std::string& fileName, int number, const std::string& line)
{
  std::string date = line.substr(5);
  if (date.compare(0, 5, "DATE:") == 0)
  {
    date = date.substr(5);
  }
  long day, month, year;
  if (date.size() < 6 || !IgcDigits(date, 0, 2, day) || !IgcDigits(date, 2, 2, month) ||
    !IgcDigits(date, 4, 2, year) || (date.size() > 6 && date[6] != ','))
  {
    FailTrack(fileName, number,
      "the date must read HFDTEDDMMYY or HFDTEDATE:DDMMYY,NN, not " + QuotedText(line));
  }
  // Two-digit years: the logs began in the 1990s.
  const long fullYear = year < 80 ? 2000 + year : 1900 + year;
  if (!IsDate(fullYear, static_cast<int>(month), static_cast<int>(day)))
  {
    FailTrack(fileName, number, QuotedText(date.substr(0, 6)) + " is not a date (DDMMYY)");
  }
  return DaysFromCivil(fullYear, static_cast<unsigned>(month), static_cast<unsigned>(day));
}
}

//------------------------------------------------------------------------------
void ReadIgcText(const std::string& fileName, const std::string& text, RecordedTrack& track)
{
  track.Format = "IGC";
  std::vector<BRecord> records;
  long long dateDays = 0;
  bool dated = false;
  ForEachLine(text,
    [&](int number, const std::string& line)
    {
      if (line.compare(0, 5, "HFDTE") == 0 && !dated)
      {
        dateDays = ReadDate(fileName, number, line);
        dated = true;
      }
      else if (!line.empty() && line[0] == 'B')
      {
        records.push_back(ReadBRecord(fileName, number, line));
      }
    });
  if (records.empty())
  {
    FailTrack(fileName, 0, "an IGC file without B records (fixes)");
  }
  if (!dated)
  {
    FailTrack(fileName, 0, "an IGC file without a date (no HFDTE record)");
  }
  bool gnss = false;
  for (const BRecord& record : records)
  {
    gnss = gnss || (record.Valid && record.Gnss != 0);
  }
  if (!gnss)
  {
    track.Notes.push_back(
      fileName + ": the GNSS altitude is zero throughout, so the pressure altitude is used");
  }
  // A time more than twelve hours before the previous one is the next day.
  long long day = dateDays;
  long previous = records.front().SecondOfDay;
  for (const BRecord& record : records)
  {
    if (record.SecondOfDay < previous - 43200)
    {
      ++day;
    }
    previous = record.SecondOfDay;
    ++track.FixesRead;
    if (!record.Valid)
    {
      track.Drop("invalid (V) fixes");
      continue;
    }
    TrackFix fix;
    fix.Time = static_cast<double>(day * 86400LL + record.SecondOfDay);
    fix.Latitude = record.Latitude;
    fix.Longitude = record.Longitude;
    fix.Height = static_cast<double>(gnss ? record.Gnss : record.Pressure);
    fix.Line = record.Line;
    track.Fixes.push_back(fix);
  }
}
