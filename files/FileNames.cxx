/*=========================================================================

  Program:   Fish animation programs
  Module:    FileNames.cxx

=========================================================================*/
#include "FileNames.h"

//------------------------------------------------------------------------------
std::string FolderOf(const std::string& path)
{
  // Only '/' counts as a separator. For example, "a/b/c" gives "a/b". A name with no slash lies in
  // the current folder, ".", and a slash at position 0, as in "/a", leaves the root "/".
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos)
  {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

//------------------------------------------------------------------------------
std::string BaseNameOf(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  // A path ending in '/', such as "out/", gives an empty base name. OutputFileIsWritable refuses
  // such a name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

//------------------------------------------------------------------------------
std::string WithoutTrailingSlashes(std::string path)
{
  // The loop stops at one character, so "/" and "///" stay "/" rather than becoming empty.
  while (path.size() > 1 && path.back() == '/')
  {
    path.pop_back();
  }
  return path;
}
