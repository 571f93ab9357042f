/*=========================================================================

  Program:   Fish animation programs
  Module:    TemporaryNames.h

=========================================================================*/
/**
 * The names of a tool's temporaries: ".TOOL-PID-N.partial", hidden, in the
 * folder of the output they stand for. The name holds neither the output's
 * name (so that it stays short beside a name of 255 bytes) nor anything a
 * user chose; it holds the process's id, so that a later run can tell the
 * leftovers of a run that is gone from those of one still writing.
 */

#ifndef TemporaryNames_h
#define TemporaryNames_h

#include <string>
#include <sys/types.h>

/**
 * The tool's name in its temporaries: the name it was started by, cut
 * short.
 */
const std::string& TemporaryTool();

/**
 * A name in folder that this process has not used before.
 */
std::string NewTemporaryName(const std::string& folder);

/**
 * The process that made a temporary of this tool named name (no folder),
 * or 0 for a name that is not one.
 */
pid_t TemporaryOwner(const std::string& name);

#endif
