/*=========================================================================

  Program:   Fish animation programs
  Module:    XDisplay.cxx

=========================================================================*/
#include "XDisplay.h"

#include "ExitCleanup.h"
#include "OutputFiles.h"

#include "vtkXOpenGLRenderWindow.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>

namespace
{
Display* Connection = nullptr;
std::string ConnectionName;
bool KeptToTheEnd = false;

//------------------------------------------------------------------------------
// Every X call after this would fail too, and the objects on the stack would
// make some on their way out: the run ends here, without unwinding, once
// what it was writing is stopped (RunExitCleanups: ffmpeg) and removed, and
// the files a commit under way had replaced are put back (the room for
// files).
[[noreturn]] void EndWithoutDisplay(const std::string& what)
{
  std::fprintf(stderr, "%s: the X display '%s' went away%s\n", program_invocation_short_name,
    ConnectionName.c_str(), what.c_str());
  RunExitCleanups();
  RemoveUnfinishedOutputs();
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(1);
}

// Xlib's own handler prints several lines and exits; its connection is
// broken (the server ended or reset).
int OnBrokenConnection(Display*)
{
  EndWithoutDisplay(" (its X server ended or reset)");
}

// Xlib's own handler prints several lines and exits on any refused request;
// VTK sets handlers of its own around the requests it expects to fail.
int OnRefusedRequest(Display* display, XErrorEvent* event)
{
  char text[160] = "";
  XGetErrorText(display, event->error_code, text, sizeof(text));
  EndWithoutDisplay(" or refused a request (" + std::string(text) + ", request " +
    std::to_string(static_cast<int>(event->request_code)) + ")");
}

//------------------------------------------------------------------------------
// Whether the server has closed its end of the connection, whatever is left
// to read of it.
bool ConnectionIsBroken()
{
  pollfd connection = { ConnectionNumber(Connection), POLLRDHUP, 0 };
  return poll(&connection, 1, 0) > 0 && (connection.revents & (POLLHUP | POLLERR | POLLRDHUP));
}

// Some requests are made by Mesa's GLX on the connection without Xlib's
// checks: a server gone by then shows as a crash (a null reply read, or
// VTK's abort on a failed window), not as an error of Xlib's. Such a crash
// with a broken connection is the display gone; any other goes on to the
// handler that was there before (the default's core file, or a
// sanitizer's report).
constexpr int CrashSignals[] = { SIGSEGV, SIGBUS, SIGABRT };
struct sigaction PreviousCrashActions[3];

void OnCrash(int signal)
{
  if (Connection && ConnectionIsBroken())
  {
    EndWithoutDisplay(" (its X server ended or reset)");
  }
  for (int k = 0; k < 3; ++k)
  {
    if (CrashSignals[k] == signal)
    {
      sigaction(signal, &PreviousCrashActions[k], nullptr);
    }
  }
  // The fault happens again, or abort raises its signal again, under the
  // previous handler.
}

void CatchCrashes()
{
  struct sigaction action = {};
  action.sa_handler = OnCrash;
  sigemptyset(&action.sa_mask);
  for (int k = 0; k < 3; ++k)
  {
    sigaction(CrashSignals[k], &action, &PreviousCrashActions[k]);
  }
}
} // namespace

//------------------------------------------------------------------------------
bool OpenXDisplay(std::string& why)
{
  if (Connection)
  {
    return true;
  }
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name)
  {
    why = "DISPLAY is not set";
    return false;
  }
  Connection = XOpenDisplay(name);
  if (!Connection)
  {
    why = std::string("the display '") + name + "' cannot be opened";
    return false;
  }
  ConnectionName = name;
  XSetIOErrorHandler(OnBrokenConnection);
  XSetErrorHandler(OnRefusedRequest);
  // A write to a server that has gone raises SIGPIPE, which would end the
  // process without a word before Xlib sees the broken connection.
  std::signal(SIGPIPE, SIG_IGN);
  CatchCrashes();
  return true;
}

//------------------------------------------------------------------------------
void UseXDisplay(vtkRenderWindow* window)
{
  auto* xWindow = vtkXOpenGLRenderWindow::SafeDownCast(window);
  if (!xWindow)
  {
    return;
  }
  std::string why;
  if (!OpenXDisplay(why))
  {
    std::fprintf(stderr, "%s: there is no X display to draw on (%s)\n",
      program_invocation_short_name, why.c_str());
    std::exit(1);
  }
  xWindow->SetDisplayId(Connection);
}

//------------------------------------------------------------------------------
void KeepXDisplayToTheEnd()
{
  KeptToTheEnd = true;
}

//------------------------------------------------------------------------------
XDisplayScope::~XDisplayScope()
{
  if (Connection && !KeptToTheEnd)
  {
    XCloseDisplay(Connection);
    Connection = nullptr;
  }
}
