/*=========================================================================

  Program:   Fish animation programs
  Module:    TrackTime.h

=========================================================================*/
/**
 * The times of a recorded track: seconds since 1970-01-01T00:00:00Z (UTC),
 * read from ISO 8601 text or through a strptime pattern, and written back
 * as ISO 8601 for the output's comments.
 *
 * ISO 8601 is read strictly, in the forms tracks use:
 *
 *   YYYY-MM-DDThh:mm:ss[.fraction][Z|+hh:mm|-hh:mm|+hhmm|-hhmm|+hh|-hh]
 *
 * with a space allowed in place of the T. A time without a zone is UTC.
 * Every field has its fixed number of digits; the date must exist (leap
 * years counted), hours 0 to 23, minutes and seconds 0 to 59, zones within
 * 14 hours; nothing may follow.
 */

#ifndef TrackTime_h
#define TrackTime_h

#include <string>

/**
 * Reads an ISO 8601 date and time (the forms above) as seconds since the
 * epoch. False for anything else.
 */
bool ParseIsoTime(const std::string& text, double& seconds);

/**
 * Reads text through a strptime pattern (such as "%d/%m/%Y %H:%M:%S"), in
 * UTC. The pattern must use the whole text, except for a fraction of a
 * second (".25") right after it and a final "Z". False when the text does
 * not fit.
 */
bool ParseTimeWithFormat(const std::string& text, const std::string& format, double& seconds);

/**
 * Seconds since the epoch as ISO 8601 in UTC, to the millisecond when
 * there is a fraction: "2024-05-01T09:30:00Z", "2024-05-01T09:30:00.250Z".
 */
std::string FormatIsoTime(double seconds);

/**
 * The days from 1970-01-01 to a date of the proleptic Gregorian calendar.
 */
long long DaysFromCivil(long long year, unsigned month, unsigned day);

/**
 * Whether the day exists in its month (leap years counted).
 */
bool IsDate(long long year, int month, int day);

#endif
