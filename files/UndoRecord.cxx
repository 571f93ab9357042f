/*=========================================================================

  Program:   Fish animation programs
  Module:    UndoRecord.cxx

=========================================================================*/
#include "UndoRecord.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

struct UndoStep
{
  UndoKind Kind;
  std::string Path;
  std::string Target;
  std::atomic<UndoStep*> Next{ nullptr };
  // Cleared once undone, so that a later call does not undo it twice.
  std::atomic<bool> Pending{ true };
};

namespace
{
// The latest step first.
std::atomic<UndoStep*> Latest{ nullptr };

// What getdents64 returns, read without the C library's allocating
// directory stream.
struct FolderEntry
{
  unsigned long long Inode;
  long long Offset;
  unsigned short Length;
  unsigned char Type;
  char Name[1];
};

bool IsDotOrDotDot(const char* name)
{
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Removes the files in folder (one level: a run's folder holds no
// others), then the folder.
bool RemoveFolder(const char* folder) noexcept
{
  const int descriptor = open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0)
  {
    return errno == ENOENT;
  }
  alignas(8) static char entries[8192];
  long read = 0;
  while ((read = syscall(SYS_getdents64, descriptor, entries, sizeof(entries))) > 0)
  {
    for (long at = 0; at < read;)
    {
      const auto* entry = reinterpret_cast<const FolderEntry*>(entries + at);
      if (!IsDotOrDotDot(entry->Name))
      {
        unlinkat(descriptor, entry->Name, 0);
      }
      at += entry->Length;
    }
  }
  close(descriptor);
  return rmdir(folder) == 0 || errno == ENOENT;
}

bool Undo(UndoStep& step) noexcept
{
  if (!step.Pending.exchange(false))
  {
    return true;
  }
  const char* path = step.Path.c_str();
  switch (step.Kind)
  {
    case UndoKind::RemoveFile:
      return unlink(path) == 0 || errno == ENOENT;
    case UndoKind::RemoveFolder:
      return RemoveFolder(path);
    case UndoKind::RemoveEmptyFolder:
      return rmdir(path) == 0 || errno == ENOENT;
    case UndoKind::PutBack:
    {
      // A replaced file kept aside as a second link renames onto its first
      // link as a no-op: the aside is then removed on its own.
      const bool putBack = rename(path, step.Target.c_str()) == 0;
      unlink(path);
      return putBack;
    }
  }
  return false;
}
} // namespace

//------------------------------------------------------------------------------
UndoStep* RecordUndo(UndoKind kind, const std::string& path, const std::string& target)
{
  auto* step = new UndoStep{ kind, path, target };
  step->Next.store(Latest.load());
  Latest.store(step);
  return step;
}

//------------------------------------------------------------------------------
void ForgetUndo(UndoStep* step) noexcept
{
  if (!step)
  {
    return;
  }
  // Unlinked by one store, so that a handler walking the record sees it
  // either whole or not at all; deleted only once unlinked.
  std::atomic<UndoStep*>* link = &Latest;
  while (UndoStep* current = link->load())
  {
    if (current == step)
    {
      link->store(step->Next.load());
      delete step;
      return;
    }
    link = &current->Next;
  }
}

//------------------------------------------------------------------------------
bool RunUndo(UndoStep* step) noexcept
{
  if (!step)
  {
    return true;
  }
  const bool undone = Undo(*step);
  ForgetUndo(step);
  return undone;
}

//------------------------------------------------------------------------------
void RunAllUndos() noexcept
{
  for (UndoStep* step = Latest.load(); step; step = step->Next.load())
  {
    Undo(*step);
  }
}
