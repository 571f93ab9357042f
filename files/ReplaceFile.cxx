/*=========================================================================

  Program:   Fish animation programs
  Module:    ReplaceFile.cxx

=========================================================================*/
#include "ReplaceFile.h"

#include "OutputFiles.h"

//------------------------------------------------------------------------------
bool ReplaceFile(const std::string& fileName, const std::string& contents, bool keepBackup,
  std::string& error, bool* backedUp)
{
  error.clear();
  OutputFiles output;
  // Commit runs only after a whole, flushed Write; on either failure the OutputFiles going out of
  // scope removes what was not committed, so the file stays as it was.
  const bool written = output.Write(fileName, contents, error, keepBackup) && output.Commit(error);
  if (backedUp)
  {
    *backedUp = written && output.KeptBackup(fileName);
  }
  return written;
}
