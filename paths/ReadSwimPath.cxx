/*=========================================================================

  Program:   Fish animation programs
  Module:    ReadSwimPath.cxx

=========================================================================*/
#include "ReadSwimPath.h"

#include <cstdio>

//------------------------------------------------------------------------------
bool ReadSwimPath(const std::string& fileName, double fishLength, KeyFramePath& path,
  FishSize& size, std::string& error, std::string* text)
{
  size = FishSize();
  std::string read;
  if (!ReadKeyFrameFileText(fileName, read, error) ||
    !ParseKeyFrameText(fileName, read, path, error))
  {
    return false;
  }
  if (text)
  {
    *text = read;
  }
  size = ChooseFishSize(path, fileName, fishLength);
  for (const std::string& note : path.Notes)
  {
    std::fprintf(stderr, "%s\n", note.c_str());
  }
  if (!size.Note.empty())
  {
    std::fprintf(stderr, "%s\n", size.Note.c_str());
  }
  return true;
}
