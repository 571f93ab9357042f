/*=========================================================================

  Program:   Fish animation programs
  Module:    TrackTime.cxx

=========================================================================*/
#include "TrackTime.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace
{
// Reads exactly count digits at text[at] into value; false otherwise.
bool Digits(const std::string& text, std::size_t& at, int count, int& value)
{
  // Checking the length first keeps every index below in range. On failure `at` is not moved,
  // though `value` may hold a partial number. A further digit after `count` is not consumed, so
  // the caller's next step fails on it.
  if (at + count > text.size())
  {
    return false;
  }
  value = 0;
  for (int i = 0; i < count; ++i)
  {
    const char c = text[at + i];
    if (c < '0' || c > '9')
    {
      return false;
    }
    value = value * 10 + (c - '0');
  }
  at += count;
  return true;
}

bool Expect(const std::string& text, std::size_t& at, char c)
{
  // Only a match moves `at`. Callers chain Expect with && to require a character, or ignore its
  // result, as Zone does with the colon, to make that character optional.
  if (at < text.size() && text[at] == c)
  {
    ++at;
    return true;
  }
  return false;
}

// A fraction of a second: '.' or ',' then at least one digit.
bool Fraction(const std::string& text, std::size_t& at, double& fraction)
{
  fraction = 0.0;
  // No separator means no fraction: the result is true, `at` is not moved and `fraction` stays 0.
  if (at >= text.size() || (text[at] != '.' && text[at] != ','))
  {
    return true;
  }
  ++at;
  double scale = 0.1;
  const std::size_t first = at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
  {
    fraction += (text[at] - '0') * scale;
    scale /= 10.0;
    ++at;
  }
  // A bare separator fails, and so do more than nine digits. ".25" gives 0.2 + 0.05 = 0.25.
  return at > first && at - first <= 9;
}

// The zone at text[at] to the end: Z, +hh:mm, +hhmm or +hh; nothing is UTC.
bool Zone(const std::string& text, std::size_t& at, int& offsetSeconds)
{
  offsetSeconds = 0;
  if (at == text.size())
  {
    return true;
  }
  if (text[at] == 'Z')
  {
    // A Z must be the last character of the text.
    return ++at == text.size();
  }
  if (text[at] != '+' && text[at] != '-')
  {
    return false;
  }
  const int sign = text[at] == '-' ? -1 : 1;
  ++at;
  int hours = 0;
  int minutes = 0;
  if (!Digits(text, at, 2, hours))
  {
    return false;
  }
  // Minutes are read only when text remains, and the colon before them is optional, so "+05",
  // "+0530" and "+05:30" are all accepted.
  if (at < text.size())
  {
    Expect(text, at, ':');
    if (!Digits(text, at, 2, minutes))
    {
      return false;
    }
  }
  if (at != text.size() || hours > 14 || minutes > 59)
  {
    return false;
  }
  // The sign covers the whole offset: "-03:30" gives -(3*3600 + 30*60) = -12600.
  offsetSeconds = sign * (hours * 3600 + minutes * 60);
  return true;
}
}

//------------------------------------------------------------------------------
// Howard Hinnant's days_from_civil.
long long DaysFromCivil(long long year, unsigned month, unsigned day)
{
  // Counting years from March puts February's leap day at the end of the year. Example: 1970-01-01
  // becomes year 1969, era 4, yoe 369, doy 306 and doe 135080, and 4*146097 + 135080 - 719468 = 0.
  year -= month <= 2;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(year - era * 400);
  const unsigned doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

//------------------------------------------------------------------------------
bool IsDate(long long year, int month, int day)
{
  static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
  if (month < 1 || month > 12 || day < 1)
  {
    return false;
  }
  // Under the Gregorian leap rule 2000 is a leap year and 1900 is not, so 1900-02-29 is refused.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

//------------------------------------------------------------------------------
bool ParseIsoTime(const std::string& text, double& seconds)
{
  std::size_t at = 0;
  int year, month, day, hour, minute, second;
  double fraction = 0.0;
  int offset = 0;
  // Each step runs only if all the steps before it succeeded, so `at` always sits just past the
  // last part read. Zone must reach the end of the text, so anything trailing makes the parse
  // fail.
  const bool parsed = Digits(text, at, 4, year) && Expect(text, at, '-') &&
    Digits(text, at, 2, month) && Expect(text, at, '-') && Digits(text, at, 2, day) &&
    (Expect(text, at, 'T') || Expect(text, at, ' ')) && Digits(text, at, 2, hour) &&
    Expect(text, at, ':') && Digits(text, at, 2, minute) && Expect(text, at, ':') &&
    Digits(text, at, 2, second) && Fraction(text, at, fraction) && Zone(text, at, offset);
  if (!parsed || !IsDate(year, month, day) || hour > 23 || minute > 59 || second > 59)
  {
    return false;
  }
  // The offset is subtracted to reach UTC: 2024-05-01T09:30:00+02:00 counts as 07:30:00Z.
  const long long whole =
    DaysFromCivil(year, month, day) * 86400LL + hour * 3600 + minute * 60 + second - offset;
  seconds = static_cast<double>(whole) + fraction;
  return true;
}

//------------------------------------------------------------------------------
bool ParseTimeWithFormat(const std::string& text, const std::string& format, double& seconds)
{
  std::tm fields{};
  // strptime returns a pointer to the first character it did not read, or null when the text does
  // not fit the pattern.
  const char* end = strptime(text.c_str(), format.c_str(), &fields);
  if (!end)
  {
    return false;
  }
  std::string rest(end);
  std::size_t at = 0;
  double fraction = 0.0;
  if (!Fraction(rest, at, fraction))
  {
    return false;
  }
  // An optional final Z is read after any fraction; anything still left makes the parse fail.
  Expect(rest, at, 'Z');
  if (at != rest.size())
  {
    return false;
  }
  // A pattern without a date reads times of one day, taken as 1970-01-01.
  if (fields.tm_year == 0 && fields.tm_mon == 0 && fields.tm_mday == 0)
  {
    // tm_year counts from 1900 and tm_mon from 0, so year 70, month 0 and day 1 is 1970-01-01.
    fields.tm_year = 70;
    fields.tm_mday = 1;
  }
  // strptime checks each field's range but not the day against its month.
  if (!IsDate(fields.tm_year + 1900LL, fields.tm_mon + 1, fields.tm_mday))
  {
    return false;
  }
  // A leap second, tm_sec 60, is counted as second 59 of the same minute.
  const long long whole =
    DaysFromCivil(fields.tm_year + 1900LL, fields.tm_mon + 1, fields.tm_mday) * 86400LL +
    fields.tm_hour * 3600 + fields.tm_min * 60 + std::min(fields.tm_sec, 59);
  seconds = static_cast<double>(whole) + fraction;
  return true;
}

//------------------------------------------------------------------------------
std::string FormatIsoTime(double seconds)
{
  double whole = std::floor(seconds);
  // Milliseconds are rounded, and a fraction that rounds to 1000 carries into the next second:
  // 59.9996 gives 1970-01-01T00:01:00Z.
  long long milliseconds = std::llround((seconds - whole) * 1000.0);
  if (milliseconds == 1000)
  {
    whole += 1.0;
    milliseconds = 0;
  }
  const std::time_t time = static_cast<std::time_t>(whole);
  std::tm fields{};
  // gmtime_r breaks the whole seconds down in UTC into the zeroed fields.
  gmtime_r(&time, &fields);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", fields.tm_year + 1900,
    fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
  std::string formatted = text;
  // A time on a whole second gets no fraction; 0.25 seconds past it gets ".250".
  if (milliseconds != 0)
  {
    std::snprintf(text, sizeof text, ".%03lld", milliseconds);
    formatted += text;
  }
  return formatted + "Z";
}
