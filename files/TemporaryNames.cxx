/*=========================================================================

  Program:   Fish animation programs
  Module:    TemporaryNames.cxx

=========================================================================*/
#include "TemporaryNames.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace
{
// Long enough to tell the project's tools apart, short enough to leave the
// name far below the 255 bytes a folder entry may have.
constexpr std::size_t ToolLength = 32;
const std::string Ending = ".partial";

bool AllDigits(const std::string& text)
{
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}
} // namespace

//------------------------------------------------------------------------------
const std::string& TemporaryTool()
{
  // Worked out once, from the C library's short invocation name, cut to 32 bytes, so that every
  // temporary of a run shares one prefix.
  static const std::string tool = std::string(program_invocation_short_name).substr(0, ToolLength);
  return tool;
}

//------------------------------------------------------------------------------
std::string NewTemporaryName(const std::string& folder)
{
  // A per-process count from 1: with the process id, each call gives a name this process has not
  // made, such as ".tool-1234-1.partial", then "-2".
  static unsigned long counter = 0;
  return folder + "/." + TemporaryTool() + "-" + std::to_string(getpid()) + "-" +
    std::to_string(++counter) + Ending;
}

//------------------------------------------------------------------------------
pid_t TemporaryOwner(const std::string& name)
{
  const std::string start = "." + TemporaryTool() + "-";
  // The name must be longer than prefix plus ending, so that at least one byte is left between
  // them.
  if (name.size() <= start.size() + Ending.size() || name.compare(0, start.size(), start) != 0 ||
    name.compare(name.size() - Ending.size(), Ending.size(), Ending) != 0)
  {
    return 0;
  }
  const std::string middle = name.substr(start.size(), name.size() - start.size() - Ending.size());
  const std::size_t dash = middle.find('-');
  // The split is at the first dash, so "1234-7" gives owner 1234; at most nine digits keeps the id
  // below 1,000,000,000, within an int.
  if (dash == std::string::npos || !AllDigits(middle.substr(0, dash)) ||
    !AllDigits(middle.substr(dash + 1)) || dash > 9)
  {
    return 0;
  }
  return static_cast<pid_t>(std::strtol(middle.substr(0, dash).c_str(), nullptr, 10));
}
