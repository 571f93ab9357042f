/*=========================================================================

  Program:   Fish animation programs
  Module:    XDisplay.h

=========================================================================*/
/**
 * The process's one connection to its X display. It is opened once, before
 * the first window, handed to every render window before the window is
 * made, and closed once, when main is done and every window has been
 * finalised.
 *
 * One connection, not one per window nor a probe before the window's own:
 * an X server that resets when its last client leaves (Xvfb's default, and
 * so xvfb-run's) resets on the close of a probe, and a connection opened
 * meanwhile is dropped; VTK's X window then aborts the process.
 *
 * Opening it also installs Xlib error handlers of our own. When the display
 * goes away in the middle of a run (its server killed or reset), the
 * process ends with one line that names the program and says so, with
 * status 1 and no core file, after RunExitCleanups (ExitCleanup.h) has
 * stopped what still writes (ffmpeg) and RemoveUnfinishedOutputs (the room
 * for files) has removed what the run had not finished writing.
 */

#ifndef XDisplay_h
#define XDisplay_h

#include <string>

class vtkRenderWindow;

/**
 * Opens the connection to the display that DISPLAY names, unless it is open
 * already; false, with why in a few words ("DISPLAY is not set", "the
 * display ':9' cannot be opened"), when it cannot be opened.
 */
bool OpenXDisplay(std::string& why);

/**
 * Hands the connection to window, which must not have been made yet (its
 * first render makes it), opening the connection first if need be. Without
 * a display the process ends with a line that says so; callers that want
 * their own line call OpenXDisplay first.
 */
void UseXDisplay(vtkRenderWindow* window);

/**
 * Keeps the connection open to the end of the process, whatever an
 * XDisplayScope says: for a process that runs programs one after another
 * and keeps their windows (the tests' harness). The system closes it when
 * the process ends.
 */
void KeepXDisplayToTheEnd();

/**
 * Closes the connection, if open, when it goes: a program's main holds one,
 * made before any window, so that every window has gone first.
 */
class XDisplayScope
{
public:
  XDisplayScope() = default;
  ~XDisplayScope();
  XDisplayScope(const XDisplayScope&) = delete;
  XDisplayScope& operator=(const XDisplayScope&) = delete;
};

#endif
