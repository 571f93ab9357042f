/*=========================================================================

  Program:   Fish animation programs
  Module:    ReplaceFile.cxx

=========================================================================*/
#include "ReplaceFile.h"

#include "ExitCleanup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
std::string FolderOf(const std::string& fileName)
{
  const std::size_t slash = fileName.rfind('/');
  if (slash == std::string::npos)
  {
    return ".";
  }
  return slash == 0 ? "/" : fileName.substr(0, slash);
}

std::string Cannot(const std::string& what, const std::string& fileName, int number)
{
  return "cannot " + what + " " + fileName + ": " + std::strerror(number);
}

bool WriteAll(int descriptor, const std::string& contents)
{
  std::size_t written = 0;
  while (written < contents.size())
  {
    const ssize_t step = write(descriptor, contents.data() + written, contents.size() - written);
    if (step < 0 && errno == EINTR)
    {
      continue;
    }
    if (step <= 0)
    {
      return false;
    }
    written += static_cast<std::size_t>(step);
  }
  return true;
}

// Writes contents whole, flushed to the disk, under a hidden temporary name
// beside fileName (which names the file in messages); its name goes to
// temporary. Nothing is left behind on failure.
bool WriteTemporary(const std::string& fileName, const std::string& contents, mode_t mode,
  std::string& temporary, std::string& error)
{
  const std::size_t slash = fileName.rfind('/');
  const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  const std::string pattern = FolderOf(fileName) + "/." + base + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0)
  {
    error = Cannot("write", fileName, errno);
    return false;
  }
  temporary = name.data();
  bool written =
    WriteAll(descriptor, contents) && fchmod(descriptor, mode) == 0 && fsync(descriptor) == 0;
  int number = errno;
  if (close(descriptor) != 0 && written)
  {
    written = false;
    number = errno;
  }
  if (!written)
  {
    unlink(temporary.c_str());
    error = Cannot("write", fileName, number);
    return false;
  }
  return true;
}

// A temporary file, named once made, that the run removes if it has to end
// at once before the file is renamed into place.
void RemoveUnfinished(const std::string& temporary)
{
  if (!temporary.empty())
  {
    unlink(temporary.c_str());
  }
}

bool ReadWhole(const std::string& fileName, std::string& contents, std::string& error)
{
  std::ifstream file(fileName, std::ios::binary);
  contents.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (!file.good() && !file.eof())
  {
    error = Cannot("read", fileName, errno);
    return false;
  }
  return true;
}

// Copies the file's contents to its backup, renamed into place over an
// older backup.
bool KeepBackup(const std::string& fileName, mode_t mode, std::string& error)
{
  std::string previous;
  if (!ReadWhole(fileName, previous, error))
  {
    return false;
  }
  const std::string backup = fileName + ".bak";
  std::string temporary;
  const ExitCleanup unfinished([&temporary] { RemoveUnfinished(temporary); });
  if (!WriteTemporary(backup, previous, mode, temporary, error))
  {
    return false;
  }
  if (std::rename(temporary.c_str(), backup.c_str()) != 0)
  {
    error = Cannot("write", backup, errno);
    unlink(temporary.c_str());
    return false;
  }
  temporary.clear();
  return true;
}

// The permissions of a new file: everyone may read and write, less what
// the user's umask takes away.
mode_t NewFileMode()
{
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The rename is on the disk once the folder is.
void FlushFolder(const std::string& fileName)
{
  const int folder = open(FolderOf(fileName).c_str(), O_RDONLY | O_DIRECTORY);
  if (folder >= 0)
  {
    fsync(folder);
    close(folder);
  }
}
} // namespace

//------------------------------------------------------------------------------
bool ReplaceFile(const std::string& fileName, const std::string& contents, bool keepBackup,
  std::string& error, bool* backedUp)
{
  error.clear();
  if (backedUp)
  {
    *backedUp = false;
  }
  struct stat status;
  const bool exists = stat(fileName.c_str(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode))
  {
    error = "cannot write " + fileName + ": it is no regular file";
    return false;
  }
  const mode_t mode = exists ? (status.st_mode & 07777) : NewFileMode();
  std::string temporary;
  const ExitCleanup unfinished([&temporary] { RemoveUnfinished(temporary); });
  if (!WriteTemporary(fileName, contents, mode, temporary, error))
  {
    return false;
  }
  if (exists && keepBackup && !KeepBackup(fileName, mode, error))
  {
    unlink(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), fileName.c_str()) != 0)
  {
    error = Cannot("write", fileName, errno);
    unlink(temporary.c_str());
    return false;
  }
  temporary.clear();
  FlushFolder(fileName);
  if (backedUp)
  {
    *backedUp = exists && keepBackup;
  }
  return true;
}
