/*=========================================================================

  Program:   Fish animation programs
  Module:    ReadSwimPath.h

=========================================================================*/
/**
 * A keyframe file read as every tool reads it (pelagrin-swim, the report,
 * the recorder): the reader's path, the fish's size on it, and their notes
 * or the reader's refusal on standard error.
 */

#ifndef ReadSwimPath_h
#define ReadSwimPath_h

#include "FishSize.h"
#include "KeyFrameFile.h"

#include <string>

/**
 * A keyframe file as read: the path, the fish's size on it and the file's
 * text.
 */
struct SwimPath
{
  KeyFramePath Path;
  FishSize Size;
  std::string Text;
};

/**
 * Reads a keyframe file and chooses the fish's size on its path
 * (fishLength > 0: the user's own); the reader's notes and the size's go to
 * standard error. False, after the reader's line (the file, the line and
 * what is wrong) on standard error, for a file that cannot be used, or
 * for a length the fish cannot be drawn at (FishLengthIsDrawable). Every
 * line is one, whatever bytes the file's name holds.
 */
bool ReadSwimPath(const std::string& fileName, double fishLength, SwimPath& read);

#endif
