/*=========================================================================

  Program:   Fish animation programs
  Module:    FishDisplay.cxx

=========================================================================*/
#include "FishDisplay.h"

#include <X11/Xlib.h>

#include <cstdlib>

//------------------------------------------------------------------------------
bool XDisplayIsReachable(std::string& why)
{
  const char* name = std::getenv("DISPLAY");
  // An unset DISPLAY and an empty one both fail here, before any connection is tried.
  if (!name || !*name)
  {
    why = "DISPLAY is not set";
    return false;
  }
  Display* display = XOpenDisplay(name);
  if (!display)
  {
    why = std::string("the display '") + name + "' cannot be opened";
    return false;
  }
  // The connection only shows that the display can be reached, so it is closed at once and the
  // caller opens its own.
  XCloseDisplay(display);
  return true;
}
