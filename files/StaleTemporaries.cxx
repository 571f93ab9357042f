/*=========================================================================

  Program:   Fish animation programs
  Module:    StaleTemporaries.cxx

=========================================================================*/
#include "StaleTemporaries.h"

#include "NameText.h"
#include "TemporaryNames.h"
#include "UndoRecord.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// A process that is gone: signal 0 reaches every live one (EPERM: it
// lives, as another user's).
bool ProcessIsGone(pid_t process)
{
  return process != getpid() && kill(process, 0) != 0 && errno == ESRCH;
}

std::vector<std::string> StaleIn(const std::string& folder)
{
  std::vector<std::string> stale;
  if (DIR* listing = opendir(folder.c_str()))
  {
    while (dirent* entry = readdir(listing))
    {
      const pid_t owner = TemporaryOwner(entry->d_name);
      if (owner > 0 && ProcessIsGone(owner))
      {
        stale.push_back(folder + "/" + entry->d_name);
      }
    }
    closedir(listing);
  }
  return stale;
}
} // namespace

//------------------------------------------------------------------------------
int RemoveStaleTemporaries(const std::string& folder)
{
  static std::set<std::string> cleaned;
  if (!cleaned.insert(folder).second)
  {
    return 0;
  }
  int removed = 0;
  for (const std::string& path : StaleIn(folder))
  {
    struct stat info;
    const bool isFolder = lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    // The removal is an undo step of its own, run at once.
    if (RunUndo(RecordUndo(isFolder ? UndoKind::RemoveFolder : UndoKind::RemoveFile, path)))
    {
      ++removed;
    }
  }
  if (removed > 0)
  {
    std::fprintf(stderr, "%s: removed %d unfinished file%s left in %s by an earlier run\n",
      TemporaryTool().c_str(), removed, removed == 1 ? "" : "s", PrintableText(folder).c_str());
  }
  return removed;
}
