/*=========================================================================

  Program:   Fish animation programs
  Module:    RecordingProgress.cxx

=========================================================================*/
#include "RecordingProgress.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace
{
std::string TimeLeft(int frames, double rate)
{
  // With no rate measured yet, such as at the first frame, the time left is unknown.
  if (rate <= 0)
  {
    return "? s";
  }
  char text[32];
  // Whole seconds: 90 frames left at 60 frames/s gives 1.5, printed as "2 s".
  std::snprintf(text, sizeof(text), "%.0f s", frames / rate);
  return text;
}
} // namespace

//------------------------------------------------------------------------------
RecordingProgress::RecordingProgress(const std::string& what)
  : What(what)
  , Terminal(isatty(STDERR_FILENO) != 0)
{
}

//------------------------------------------------------------------------------
double RecordingProgress::Now()
{
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

//------------------------------------------------------------------------------
void RecordingProgress::Frame(int done, int total)
{
  const double now = Now();
  // The clock starts at the first frame reported, not at construction.
  if (this->Started == 0)
  {
    this->Started = now;
  }
  // Whether done crosses a tenth of total: of 50 frames, done 5 gives 1 against 0 and is shown,
  // done 6 gives 1 against 1 and is not. total must be above zero.
  const bool tenth = done * 10 / total != (done - 1) * 10 / total || done == total;
  // A terminal redraws at most every tenth of a second, but always on the last frame; elsewhere a
  // line is written only at each tenth.
  if (this->Terminal ? (now - this->Shown < 0.1 && done < total) : !tenth)
  {
    return;
  }
  this->Shown = now;
  // Frames after the first, over the time since it: 61 frames done 2 s after the first gives 30
  // frames/s.
  const double rate = done > 1 ? (done - 1) / std::max(now - this->Started, 1e-9) : 0.0;
  const int percent = 100 * done / total;
  char line[200];
  if (this->Terminal)
  {
    const int width = 30;
    // Of 100 frames, 25 done fill 7 of the 30 places.
    const int filled = width * done / total;
    // The leading \r returns to the line's start, so each line is drawn over the last.
    std::snprintf(line, sizeof(line), "\r%s [%s%s] %d/%d frames, %.1f frames/s, %s left ",
      this->What.c_str(), std::string(filled, '#').c_str(),
      std::string(width - filled, '.').c_str(), done, total, rate,
      TimeLeft(total - done, rate).c_str());
  }
  else
  {
    std::snprintf(line, sizeof(line), "%s: %d/%d frames (%d%%), %.1f frames/s, %s left\n",
      this->What.c_str(), done, total, percent, rate, TimeLeft(total - done, rate).c_str());
  }
  std::fputs(line, stderr);
  // The finished line is ended so that later output starts on a line of its own.
  if (this->Terminal && done == total)
  {
    std::fputc('\n', stderr);
  }
  std::fflush(stderr);
}

//------------------------------------------------------------------------------
void RecordingProgress::Stop(int done, int total)
{
  // Only a terminal line that was drawn (Shown set) and not finished is still open.
  if (this->Terminal && this->Shown != 0 && done < total)
  {
    std::fputc('\n', stderr);
  }
}
