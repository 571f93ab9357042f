/*=========================================================================

  Program:   Fish animation programs
  Module:    ReadSwimPath.h

=========================================================================*/
/**
 * A keyframe file read as every tool reads it (pelagrin-swim, the report,
 * the recorder): the reader's path, the fish's size on it, and their notes
 * on standard error.
 */

#ifndef ReadSwimPath_h
#define ReadSwimPath_h

#include "FishSize.h"
#include "KeyFrameFile.h"

#include <string>

/**
 * Reads a keyframe file and chooses the fish's size on its path
 * (fishLength > 0: the user's own); the reader's notes and the size's go to
 * standard error. False, with the reader's line in error, for a file that
 * cannot be used. The file's text goes to text, when asked for.
 */
bool ReadSwimPath(const std::string& fileName, double fishLength, KeyFramePath& path,
  FishSize& size, std::string& error, std::string* text = nullptr);

#endif
