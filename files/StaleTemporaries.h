/*=========================================================================

  Program:   Fish animation programs
  Module:    StaleTemporaries.h

=========================================================================*/
/**
 * The leftovers of runs that ended before they could remove their
 * temporaries (killed, or the machine stopped): a later run of the same
 * tool that writes into the folder removes them.
 */

#ifndef StaleTemporaries_h
#define StaleTemporaries_h

#include <string>

/**
 * Once per folder and process: removes the temporaries of this tool in
 * folder whose process is gone (never a live process's) and says so in one
 * line on standard error. Returns how many it removed.
 */
int RemoveStaleTemporaries(const std::string& folder);

#endif
