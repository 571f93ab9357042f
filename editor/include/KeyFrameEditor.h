/*=========================================================================

  Program:   Fish animation programs
  Module:    KeyFrameEditor.h

=========================================================================*/
/**
 * The keyframe editor of pelagrin-swim --edit, as the command sees it: the
 * path of a KeyFrameDocument shaped with the mouse and the keys in the
 * window of a live scene (FishLiveScene.h) while the fish swims it, and
 * saved with Ctrl+S. The room's PathEditor.h tells the mouse and the keys.
 */

#ifndef KeyFrameEditor_h
#define KeyFrameEditor_h

#include <functional>
#include <string>

class FishLiveScene;
class KeyFrameDocument;

/**
 * An editor of document, which Ctrl+S writes to saveTarget, as what a live
 * run calls with its scene (FishProgramRun::Live): it joins the scene at
 * the start of the run, and lives as long as the function.
 */
std::function<void(FishLiveScene&)> KeyFrameEditor(
  KeyFrameDocument& document, const std::string& saveTarget);

#endif
