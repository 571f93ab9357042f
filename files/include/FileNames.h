/*=========================================================================

  Program:   Fish animation programs
  Module:    FileNames.h

=========================================================================*/
/**
 * The parts of a file's name, as the tools name their outputs.
 */

#ifndef FileNames_h
#define FileNames_h

#include <string>

/**
 * The folder part of a path: "." when it has none, "/" for a file at the
 * root.
 */
std::string FolderOf(const std::string& path);

/**
 * The name after the last slash.
 */
std::string BaseNameOf(const std::string& path);

/**
 * The path without the slashes at its end (a lone "/" stays).
 */
std::string WithoutTrailingSlashes(std::string path);

#endif
