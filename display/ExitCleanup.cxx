/*=========================================================================

  Program:   Fish animation programs
  Module:    ExitCleanup.cxx

=========================================================================*/
#include "ExitCleanup.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// The registered cleanups, oldest first.
std::vector<ExitCleanup*>& Registered()
{
  static std::vector<ExitCleanup*> cleanups;
  return cleanups;
}
} // namespace

//------------------------------------------------------------------------------
ExitCleanup::ExitCleanup(std::function<void()> cleanup)
  : Cleanup(std::move(cleanup))
{
  Registered().push_back(this);
}

//------------------------------------------------------------------------------
ExitCleanup::~ExitCleanup()
{
  std::vector<ExitCleanup*>& cleanups = Registered();
  cleanups.erase(std::remove(cleanups.begin(), cleanups.end(), this), cleanups.end());
}

//------------------------------------------------------------------------------
// A cleanup taken off the list before it runs cannot run twice, even if it
// ends up here again through another way out.
void RunExitCleanups()
{
  std::vector<ExitCleanup*>& cleanups = Registered();
  while (!cleanups.empty())
  {
    ExitCleanup* newest = cleanups.back();
    cleanups.pop_back();
    if (newest->Cleanup)
    {
      newest->Cleanup();
    }
  }
}
