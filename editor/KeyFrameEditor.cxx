/*=========================================================================

  Program:   Fish animation programs
  Module:    KeyFrameEditor.cxx

=========================================================================*/
#include "KeyFrameEditor.h"

#include "PathEditor.h"

#include <memory>

//------------------------------------------------------------------------------
std::function<void(FishLiveScene&)> KeyFrameEditor(
  KeyFrameDocument& document, const std::string& saveTarget)
{
  // Held by shared pointer because PathEditor can't be copied. Each copy of the returned function
  // keeps the editor alive, and Attach gives the scene's interactor observers that point at it.
  auto editor = std::make_shared<PathEditor>(document, saveTarget);
  return [editor](FishLiveScene& scene) { editor->Attach(scene); };
}
