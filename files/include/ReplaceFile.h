/*=========================================================================

  Program:   Fish animation programs
  Module:    ReplaceFile.h

=========================================================================*/
/**
 * Replaces one file's contents so that nothing is ever lost: an output of
 * its own (OutputFiles.h), written under a temporary name in the file's
 * folder, flushed to the disk and renamed over the file, so that there is
 * no moment where the file is missing or half-written. Asked to, it keeps
 * the file's previous contents as FILE.bak. A failure (a folder that
 * cannot be written, a full disk) leaves the file and its backup as they
 * were and removes what it wrote.
 */

#ifndef ReplaceFile_h
#define ReplaceFile_h

#include <string>

/**
 * Writes contents to fileName. With keepBackup and a file there already,
 * its contents go to fileName + ".bak", and backedUp (when given) says
 * so. The new file keeps the old one's permissions (a new one gets the
 * usual ones for the user's umask). False, with one line in error.
 */
bool ReplaceFile(const std::string& fileName, const std::string& contents, bool keepBackup,
  std::string& error, bool* backedUp = nullptr);

#endif
