/*=========================================================================

  Program:   Fish animation programs
  Module:    InputFile.h

=========================================================================*/
/**
 * A file a command reads whole, as the keyframe file and a recorded track
 * are read. It is opened without waiting, so that a FIFO with no writer is
 * refused at once instead of blocking; what it is, is asked of the open
 * file; and it is read up to one byte past a bound, so that a file that
 * grew, or a device that never ends, is refused without being read whole.
 * What a refusal says is the caller's: each names its own kind of file.
 */

#ifndef InputFile_h
#define InputFile_h

#include <cstddef>
#include <string>

enum class InputFileRefusal
{
  None,
  // Could not be opened or asked what it is: Reason says why.
  CannotOpen,
  // Not a regular file: Kind says what it is ("a folder", "a FIFO", ...).
  NotRegular,
  // Larger than the bound, before or while it was read.
  TooLarge,
  CannotRead
};

struct InputFileText
{
  InputFileRefusal Refusal = InputFileRefusal::None;
  std::string Text;
  std::string Reason;
  const char* Kind = nullptr;
};

InputFileText ReadInputFile(const std::string& fileName, std::size_t maxBytes);

#endif
