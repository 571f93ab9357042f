/*=========================================================================

  Program:   Fish animation programs
  Module:    CommandLine.h

=========================================================================*/
/**
 * What the commands that take options (pelagrin-swim, pelagrin-record)
 * share in reading them.
 */

#ifndef CommandLine_h
#define CommandLine_h

#include <cstdlib>
#include <string>

/**
 * Reads the whole number from 1 to limit, written as nothing but digits,
 * that follows the option argv[i] into value, and steps i past it. False,
 * with the reason in error, when there is no such number.
 */
inline bool ReadOptionNumber(
  int argc, char* argv[], int& i, int limit, int& value, std::string& error)
{
  const std::string option = argv[i];
  const std::string digits = i + 1 < argc ? argv[i + 1] : "";
  const bool whole = !digits.empty() && digits.size() <= 9 &&
    digits.find_first_not_of("0123456789") == std::string::npos;
  const int number = whole ? std::atoi(digits.c_str()) : 0;
  if (number < 1 || number > limit)
  {
    error = option + " needs a whole number from 1 to " + std::to_string(limit) +
      (i + 1 < argc ? ", not '" + digits + "'" : std::string());
    return false;
  }
  value = number;
  ++i;
  return true;
}

#endif
