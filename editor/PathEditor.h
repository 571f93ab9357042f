/*=========================================================================

  Program:   Fish animation programs
  Module:    PathEditor.h

=========================================================================*/
/**
 * The keyframe editor of pelagrin-swim --edit: the path shaped in the
 * window while the fish swims it (FishLiveScene.h), the file edited as a
 * KeyFrameDocument.
 *
 * Mouse: a left-drag that starts on a keyframe's marker selects that
 * keyframe and moves it in the plane through it parallel to the view
 * plane, following the cursor; a left-drag anywhere else turns the camera,
 * as VTK's interaction style does. Keys:
 *
 *   Tab, Shift+Tab      select the next, the previous keyframe in time
 *   Left, Right         move it along the camera's right by 1% of the
 *   Down, Up            path's size (along its view-up); ten times that
 *                       with Shift
 *   Page Up, Page Down  move it away from the camera, towards it
 *   Insert              add a keyframe in the middle of the segment after
 *                       the selected one (its time and pose the path's
 *                       there)
 *   Delete              remove the selected keyframe (never the last)
 *   Ctrl+Z, Ctrl+Y      undo, redo (one step per key, per drag)
 *   Ctrl+S              save (to --save-as, or back to the file)
 *   Ctrl+Shift+S        save under a name typed in the status line (Enter
 *                       saves, Escape gives up); later Ctrl+S save there
 *   Space               pause, and swim on
 *   f                   frame the whole path, looking the program's way
 *
 * The style's other keys keep working (e/q quit, r resets the camera).
 * When the selected keyframe leaves the window (moved by the keys, or a
 * keyframe selected out of view), the camera follows it sideways until it
 * is back inside, and steps back when it comes nearer than the fish's
 * length; while the tube is shown, the live scene keeps it a couple of
 * pixels thick however far the camera stands.
 * The editor's observers sit above the style's and stop the events they
 * handle from reaching it. Changes reach the scene at most once per frame:
 * mouse moves only note where the cursor is, and the frame applies the
 * last one. While a keyframe is dragged, its selection follows the cursor
 * every frame, and the path (trajectory, tube and markers) as often as
 * keeps its rebuilding under a tenth of the time (RebuildPace.h), so a drag
 * never holds the animation up.
 *
 * Closing the window (or e/q) with unsaved changes says so once, on
 * standard error and in the window; the second close quits.
 */

#ifndef PathEditor_h
#define PathEditor_h

#include "EditorStatus.h"
#include "PathAnalysis.h"
#include "RebuildPace.h"
#include "SelectionMarker.h"
#include "ViewPlane.h"

#include <chrono>
#include <string>
#include <vector>

class FishLiveScene;
class KeyFrameDocument;
class vtkObject;

class PathEditor
{
public:
  /**
   * Edits document; Ctrl+S writes it to saveTarget.
   */
  PathEditor(KeyFrameDocument& document, const std::string& saveTarget);
  ~PathEditor();
  PathEditor(const PathEditor&) = delete;
  PathEditor& operator=(const PathEditor&) = delete;

  /**
   * Joins a live scene that shows the document's path: observes its
   * interactor, draws the selection and the status line in its scene
   * renderer and shows every change of the document at the next frame. The
   * editor must outlive the scene's run.
   */
  void Attach(FishLiveScene& scene);

private:
  bool OnKeyPress(vtkObject* caller, unsigned long event, void* data);
  bool OnChar(vtkObject* caller, unsigned long event, void* data);
  bool OnLeftButtonPress(vtkObject* caller, unsigned long event, void* data);
  bool OnMouseMove(vtkObject* caller, unsigned long event, void* data);
  bool OnLeftButtonRelease(vtkObject* caller, unsigned long event, void* data);
  bool OnExit(vtkObject* caller, unsigned long event, void* data);
  void BeforeFrame();

  bool HandleKey(const std::string& key, bool shift);
  bool HandleControlKey(const std::string& key, bool shift);
  void HandleNaming(const std::string& key, char typed);
  void ShowNaming(const std::string& problem = "");
  void KeepSelectionInView();
  bool ShowDocument();
  void AnalysePath(bool dragging);
  void ShowSelection();
  void Select(int index);
  int PickKeyFrame(int x, int y) const;
  void ApplyDrag();
  void MoveSelected(const ViewPlane::Point& direction, double distance);
  void InsertAfterSelected();
  void RemoveSelected();
  void TakeStep(bool redo);
  void Save();
  void Refuse(const std::string& error);
  bool NeedsSelection();
  int IndexOfLine(int line) const;
  int FileKeyFrames() const;
  ViewPlane View() const;

  KeyFrameDocument& Document;
  // Where Ctrl+S saves; a name typed after Ctrl+Shift+S replaces it.
  std::string SaveTarget;
  // Whether a name is being typed in the status line, and what is typed.
  bool Naming = false;
  std::string TypedName;
  FishLiveScene* Scene = nullptr;
  SelectionMarker Selection;
  EditorStatus Status;
  // The report's warnings for the path shown, and when they were worked
  // out.
  std::vector<PathWarning> Warnings;
  std::chrono::steady_clock::time_point Analysed;
  bool AnalysisBehind = false;
  RebuildPace Pace;
  // The arrow keys' step: 1% of the path's size as opened.
  double ArrowStep = 1;
  // The file keyframe selected, by its place in time; -1 for none.
  int Selected = -1;
  bool SelectionChanged = true;
  unsigned long ShownVersion = 0;
  // The character event that follows a key the editor handled is not the
  // style's either.
  bool SwallowChar = false;
  bool ExitWarned = false;

  // A drag of a keyframe: its line, its position when the button went
  // down, where it went down, and where the cursor is now (applied at the
  // next frame).
  struct Drag
  {
    bool Active = false;
    bool Pending = false;
    bool Moved = false;
    int Line = 0;
    ViewPlane::Point From{};
    int PressX = 0;
    int PressY = 0;
    int X = 0;
    int Y = 0;
  };
  Drag Dragging;
};

#endif
