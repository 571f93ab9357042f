// A keyframe file's text as the reader reads it, for the tests of paths: a
// text the reader refuses fails the test with the reader's line.
#ifndef ParsedPath_h
#define ParsedPath_h

#include "KeyFrameFile.h"

#include <gtest/gtest.h>

#include <string>

inline KeyFramePath Parse(const std::string& text)
{
  KeyFramePath path;
  std::string error;
  EXPECT_TRUE(ParseKeyFrameText("path.csv", text, path, error)) << error;
  return path;
}

#endif
