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

#include <memory>
#include <string>

class FishLiveScene;
class KeyFrameDocument;
class PathEditor;

class KeyFrameEditor
{
public:
  /**
   * Edits document; Ctrl+S writes it to saveTarget.
   */
  KeyFrameEditor(KeyFrameDocument& document, const std::string& saveTarget);
  ~KeyFrameEditor();
  KeyFrameEditor(const KeyFrameEditor&) = delete;
  KeyFrameEditor& operator=(const KeyFrameEditor&) = delete;

  /**
   * Joins a live scene that shows the document's path, at the start of its
   * run; the editor must outlive the run.
   */
  void Attach(FishLiveScene& scene);

private:
  std::unique_ptr<PathEditor> Editor;
};

#endif
