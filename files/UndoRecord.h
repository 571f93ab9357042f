/*=========================================================================

  Program:   Fish animation programs
  Module:    UndoRecord.h

=========================================================================*/
/**
 * The process-wide record of what the unfinished outputs have done to the
 * disk, as the steps that undo it: a temporary to remove, a folder of the
 * run's own to empty and remove, a file that replaced another to take away
 * again by putting the other back. Every set of outputs keeps its steps
 * here until it commits or discards them, so that one call can undo them
 * all when the process must end at once.
 *
 * Undoing runs only system calls that are safe in a signal handler (no
 * allocation, no locks): the steps are linked by atomic pointers and a
 * folder is listed by the system call itself. The record belongs to one
 * thread, the one that writes the outputs; a signal handler or a fatal
 * error handler may interrupt it at any point.
 */

#ifndef UndoRecord_h
#define UndoRecord_h

#include <string>

enum class UndoKind
{
  // Remove the file at Path.
  RemoveFile,
  // Remove the files in the folder at Path, then the folder.
  RemoveFolder,
  // Remove the folder at Path if it is empty (one the run made).
  RemoveEmptyFolder,
  // Rename Path (the replaced file, kept aside) back to Target.
  PutBack
};

struct UndoStep;

/**
 * Records a step (before the change it undoes is made); returns it.
 */
UndoStep* RecordUndo(UndoKind kind, const std::string& path, const std::string& target = {});

/**
 * The change is kept: the step leaves the record.
 */
void ForgetUndo(UndoStep* step) noexcept;

/**
 * Undoes the step now and forgets it; false if the system refused.
 */
bool RunUndo(UndoStep* step) noexcept;

/**
 * Undoes every recorded step, the latest first.
 */
void RunAllUndos() noexcept;

#endif
