/*=========================================================================

  Program:   Fish animation programs
  Module:    KeyFrameEditor.cxx

=========================================================================*/
#include "KeyFrameEditor.h"

#include "PathEditor.h"

//------------------------------------------------------------------------------
KeyFrameEditor::KeyFrameEditor(KeyFrameDocument& document, const std::string& saveTarget)
  : Editor(std::make_unique<PathEditor>(document, saveTarget))
{
}

//------------------------------------------------------------------------------
KeyFrameEditor::~KeyFrameEditor() = default;

//------------------------------------------------------------------------------
void KeyFrameEditor::Attach(FishLiveScene& scene)
{
  this->Editor->Attach(scene);
}
