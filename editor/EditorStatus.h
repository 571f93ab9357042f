/*=========================================================================

  Program:   Fish animation programs
  Module:    EditorStatus.h

=========================================================================*/
/**
 * The editor's lines of text at the bottom of the window: the selected
 * keyframe (its file line, time and position, and the report's warnings
 * that concern it) and, above it, the last message. A message is also
 * written out: what was done on standard output, what went wrong on
 * standard error; a hint is for the window only.
 */

#ifndef EditorStatus_h
#define EditorStatus_h

#include "vtkNew.h"

#include <string>
#include <vector>

struct FishKeyFrame;
struct PathWarning;
class vtkRenderer;
class vtkTextActor;

class EditorStatus
{
public:
  EditorStatus();
  ~EditorStatus();

  void AddTo(vtkRenderer* renderer);

  /**
   * The selected keyframe of the file's line; the warnings are the
   * report's (speed-jump, long-way-turn and heading-lag are named where
   * their lines include the keyframe's).
   */
  void ShowKeyFrame(
    int line, const FishKeyFrame& keyFrame, const std::vector<PathWarning>& warnings);
  void ShowNoKeyFrame();

  /**
   * Whether the fish is paused, told after the keyframe.
   */
  void ShowPaused(bool paused);

  void Say(const std::string& message);
  void Warn(const std::string& message);
  void Hint(const std::string& message);
  void ClearMessage();

  /**
   * The text as the window shows it.
   */
  std::string GetText() const;

private:
  void Update();

  vtkNew<vtkTextActor> Text;
  std::string KeyFrame;
  std::string Message;
  bool Paused = false;
};

#endif
