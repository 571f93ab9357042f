/*=========================================================================

  Program:   Fish animation programs
  Module:    ReadSwimPath.cxx

=========================================================================*/
#include "ReadSwimPath.h"

#include "NameText.h"

#include <cerrno>
#include <cstdio>

namespace
{
// A line that names the file: kept on one line, whatever bytes the name
// holds.
void Say(const std::string& line)
{
  std::fprintf(stderr, "%s\n", PrintableText(line).c_str());
}
} // namespace

//------------------------------------------------------------------------------
bool ReadSwimPath(const std::string& fileName, double fishLength, SwimPath& read)
{
  read.Size = FishSize();
  std::string error;
  if (fishLength > 0 && !FishLengthIsDrawable(fishLength, error))
  {
    // An option's refusal, in the tool's name as its others are.
    Say(std::string(program_invocation_short_name) + ": " + error);
    return false;
  }
  if (!ReadKeyFrameFileText(fileName, read.Text, error) ||
    !ParseKeyFrameText(fileName, read.Text, read.Path, error))
  {
    Say(error);
    return false;
  }
  read.Size = ChooseFishSize(read.Path, fileName, fishLength);
  for (const std::string& note : read.Path.Notes)
  {
    Say(note);
  }
  if (!read.Size.Note.empty())
  {
    Say(read.Size.Note);
  }
  return true;
}
