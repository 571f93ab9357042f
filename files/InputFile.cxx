/*=========================================================================

  Program:   Fish animation programs
  Module:    InputFile.cxx

=========================================================================*/

#include "InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// This is called only for modes that failed S_ISREG, so whatever is not a folder, a FIFO or a
// socket is reported as a device.
const char* NonRegularKind(mode_t mode)
{
  return S_ISDIR(mode) ? "a folder"
    : S_ISFIFO(mode)   ? "a FIFO"
    : S_ISSOCK(mode)   ? "a socket"
                       : "a device";
}
}

//------------------------------------------------------------------------------
InputFileText ReadInputFile(const std::string& fileName, std::size_t maxBytes)
{
  InputFileText read;
  // With O_NONBLOCK, opening a FIFO that has no writer returns at once instead of waiting. The
  // FIFO is then refused below as not regular.
  const int descriptor = open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat status;
  // Because fstat works on the open descriptor, the checks apply to the very file that will be
  // read, not to whatever the name points to later.
  if (descriptor < 0 || fstat(descriptor, &status) != 0)
  {
    read.Refusal = InputFileRefusal::CannotOpen;
    // The message comes from errno set by whichever of open or fstat failed. It is taken before
    // close can change errno.
    read.Reason = std::strerror(errno);
    if (descriptor >= 0)
    {
      close(descriptor);
    }
    return read;
  }
  if (!S_ISREG(status.st_mode))
  {
    read.Refusal = InputFileRefusal::NotRegular;
    read.Kind = NonRegularKind(status.st_mode);
  }
  else if (static_cast<std::size_t>(status.st_size) > maxBytes)
  {
    read.Refusal = InputFileRefusal::TooLarge;
  }
  if (read.Refusal != InputFileRefusal::None)
  {
    close(descriptor);
    return read;
  }
  // In pieces, up to one byte past the bound.
  char buffer[1 << 16];
  // Reading stops once more than maxBytes bytes are held, so at most one buffer goes past the
  // bound. For example, with maxBytes 10, a 100-byte file is taken in a single read, the loop ends
  // at 100 > 10, and the file is refused as TooLarge.
  while (read.Text.size() <= maxBytes)
  {
    const ssize_t step = ::read(descriptor, buffer, sizeof buffer);
    if (step < 0 && errno == EINTR)
    {
      continue;
    }
    if (step <= 0)
    {
      // A read of zero bytes is the end of the file and ends the loop normally. Only a negative
      // result, other than EINTR, counts as a failure.
      read.Refusal = step < 0 ? InputFileRefusal::CannotRead : InputFileRefusal::None;
      break;
    }
    read.Text.append(buffer, static_cast<std::size_t>(step));
  }
  close(descriptor);
  if (read.Refusal == InputFileRefusal::None && read.Text.size() > maxBytes)
  {
    read.Refusal = InputFileRefusal::TooLarge;
  }
  if (read.Refusal != InputFileRefusal::None)
  {
    // A refused file never hands back part of its text.
    read.Text.clear();
  }
  return read;
}
