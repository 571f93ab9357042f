/*=========================================================================

  Program:   Fish animation programs
  Module:    ReadSwimPath.cxx

=========================================================================*/
#include "ReadSwimPath.h"

#include <cstdio>

//------------------------------------------------------------------------------
bool ReadSwimPath(const std::string& fileName, double fishLength, SwimPath& read)
{
  read.Size = FishSize();
  std::string error;
  if (!ReadKeyFrameFileText(fileName, read.Text, error) ||
    !ParseKeyFrameText(fileName, read.Text, read.Path, error))
  {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  read.Size = ChooseFishSize(read.Path, fileName, fishLength);
  for (const std::string& note : read.Path.Notes)
  {
    std::fprintf(stderr, "%s\n", note.c_str());
  }
  if (!read.Size.Note.empty())
  {
    std::fprintf(stderr, "%s\n", read.Size.Note.c_str());
  }
  return true;
}
