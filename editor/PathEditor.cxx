/*=========================================================================

  Program:   Fish animation programs
  Module:    PathEditor.cxx

=========================================================================*/
#include "PathEditor.h"

#include "FishLiveScene.h"
#include "FishSize.h"
#include "KeyFrameDocument.h"
#include "SwumPath.h"

#include "vtkCamera.h"
#include "vtkCommand.h"
#include "vtkRenderWindow.h"
#include "vtkRenderWindowInteractor.h"
#include "vtkRenderer.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
// Above the interaction style's observers (priority 0).
constexpr float EditorPriority = 1.0f;
// A click this many pixels off a marker's edge still takes it.
constexpr double PickTolerance = 6.0;
// The arrow keys move by this share of the path's size, ten times that
// with Shift.
constexpr double ArrowShare = 0.01;
constexpr double ShiftFactor = 10.0;
// While a keyframe is dragged, the report's warnings are worked out again
// at most this often; every other change has them at once.
constexpr std::chrono::milliseconds AnalysisPause(250);
// The selected keyframe is kept at least this many pixels inside the
// window's edges.
constexpr double FollowMargin = 40.0;

ViewPlane::Point Position(const FishKeyFrame& key)
{
  return { key.X, key.Y, key.Z };
}
} // namespace

//------------------------------------------------------------------------------
PathEditor::PathEditor(KeyFrameDocument& document, const std::string& saveTarget)
  : Document(document)
  , SaveTarget(saveTarget)
{
}

//------------------------------------------------------------------------------
PathEditor::~PathEditor() = default;

//------------------------------------------------------------------------------
void PathEditor::Attach(FishLiveScene& scene)
{
  this->Scene = &scene;
  vtkRenderWindowInteractor* interactor = scene.GetInteractor();
  interactor->AddObserver(vtkCommand::KeyPressEvent, this, &PathEditor::OnKeyPress, EditorPriority);
  interactor->AddObserver(vtkCommand::CharEvent, this, &PathEditor::OnChar, EditorPriority);
  interactor->AddObserver(
    vtkCommand::LeftButtonPressEvent, this, &PathEditor::OnLeftButtonPress, EditorPriority);
  interactor->AddObserver(
    vtkCommand::MouseMoveEvent, this, &PathEditor::OnMouseMove, EditorPriority);
  interactor->AddObserver(
    vtkCommand::LeftButtonReleaseEvent, this, &PathEditor::OnLeftButtonRelease, EditorPriority);
  interactor->AddObserver(vtkCommand::ExitEvent, this, &PathEditor::OnExit, EditorPriority);
  scene.SetBeforeFrame([this] { this->BeforeFrame(); });

  vtkRenderer* renderer = scene.GetSceneRenderer();
  this->Selection.AddTo(renderer, scene.GetMarkerRadius());
  this->Status.AddTo(renderer);

  const double size = PathExtent(this->Document.GetPath());
  this->ArrowStep = ArrowShare * (size > 0 ? size : scene.GetFishLength());
  this->ShownVersion = this->Document.GetVersion();
  this->AnalysePath(false);
  this->ShowSelection();
}

//------------------------------------------------------------------------------
bool PathEditor::OnKeyPress(vtkObject*, unsigned long, void*)
{
  vtkRenderWindowInteractor* interactor = this->Scene->GetInteractor();
  const std::string key = interactor->GetKeySym() ? interactor->GetKeySym() : "";
  if (this->Naming)
  {
    // Every key goes to the name while it is typed: e and q are letters.
    this->HandleNaming(key, interactor->GetKeyCode());
    this->SwallowChar = true;
    this->Scene->RequestRender();
    return true;
  }
  const bool handled = interactor->GetControlKey()
    ? this->HandleControlKey(key, interactor->GetShiftKey())
    : this->HandleKey(key, interactor->GetShiftKey());
  this->SwallowChar = handled;
  if (handled)
  {
    this->Scene->RequestRender();
  }
  return handled;
}

//------------------------------------------------------------------------------
bool PathEditor::OnChar(vtkObject*, unsigned long, void*)
{
  const bool swallowed = this->SwallowChar;
  this->SwallowChar = false;
  return swallowed;
}

//------------------------------------------------------------------------------
bool PathEditor::HandleKey(const std::string& key, bool shift)
{
  static const std::set<std::string> keys = { "Tab", "ISO_Left_Tab", "Right", "Left", "Up", "Down",
    "Prior", "Next", "Insert", "Delete", "space", "f" };
  if (keys.count(key) == 0)
  {
    return false;
  }
  const double step = this->ArrowStep * (shift ? ShiftFactor : 1.0);
  const ViewPlane view = this->View();
  const int count = this->FileKeyFrames();
  this->Status.ClearMessage();
  if (key == "Tab" || key == "ISO_Left_Tab")
  {
    const bool back = shift || key == "ISO_Left_Tab";
    if (this->Selected < 0)
    {
      this->Select(back ? count - 1 : 0);
    }
    else
    {
      this->Select((this->Selected + (back ? count - 1 : 1)) % count);
    }
  }
  else if (key == "Right" || key == "Left")
  {
    this->MoveSelected(view.Right(), key == "Right" ? step : -step);
  }
  else if (key == "Up" || key == "Down")
  {
    this->MoveSelected(view.Up(), key == "Up" ? step : -step);
  }
  else if (key == "Prior" || key == "Next")
  {
    this->MoveSelected(view.Forward(), key == "Prior" ? step : -step);
  }
  else if (key == "Insert")
  {
    this->InsertAfterSelected();
  }
  else if (key == "Delete")
  {
    this->RemoveSelected();
  }
  else if (key == "f")
  {
    this->Scene->FrameWholePath();
  }
  else
  {
    this->Scene->SetPaused(!this->Scene->IsPaused());
    this->Status.ShowPaused(this->Scene->IsPaused());
  }
  return true;
}

//------------------------------------------------------------------------------
bool PathEditor::HandleControlKey(const std::string& key, bool shift)
{
  if (key == "z" || key == "Z" || key == "y" || key == "Y")
  {
    this->Status.ClearMessage();
    this->TakeStep(key == "y" || key == "Y");
  }
  else if ((key == "s" || key == "S") && shift)
  {
    this->Naming = true;
    this->TypedName.clear();
    this->ShowNaming();
  }
  else if (key == "s" || key == "S")
  {
    this->Save();
  }
  else
  {
    return false;
  }
  return true;
}

//------------------------------------------------------------------------------
// Enter saves under the typed name, once it is one a file can be written
// under, and later Ctrl+S save there too; Escape gives up.
void PathEditor::HandleNaming(const std::string& key, char typed)
{
  if (key == "Escape")
  {
    this->Naming = false;
    this->Status.Hint("not saved under another name");
    return;
  }
  if (key == "Return" || key == "KP_Enter")
  {
    std::string problem;
    if (this->TypedName.empty() || !KeyFrameDocument::CanSaveTo(this->TypedName, problem))
    {
      this->ShowNaming(this->TypedName.empty() ? "type the file's name first" : problem);
      return;
    }
    this->Naming = false;
    this->SaveTarget = this->TypedName;
    this->Save();
    return;
  }
  if (key == "BackSpace")
  {
    if (!this->TypedName.empty())
    {
      this->TypedName.pop_back();
    }
  }
  else if (typed >= ' ' && typed <= '~')
  {
    this->TypedName += typed;
  }
  this->ShowNaming();
}

//------------------------------------------------------------------------------
void PathEditor::ShowNaming(const std::string& problem)
{
  this->Status.Hint((problem.empty() ? "" : problem + "\n") + "save as: " + this->TypedName +
    "_   (Enter saves, Escape gives up)");
}

//------------------------------------------------------------------------------
// A press on a marker starts a drag of its keyframe; anywhere else it is
// the style's, which turns the camera.
bool PathEditor::OnLeftButtonPress(vtkObject*, unsigned long, void*)
{
  vtkRenderWindowInteractor* interactor = this->Scene->GetInteractor();
  const int* at = interactor->GetEventPosition();
  const int index = this->PickKeyFrame(at[0], at[1]);
  if (index < 0)
  {
    return false;
  }
  this->Status.ClearMessage();
  this->Select(index);
  const KeyFrameDocument& document = this->Document;
  this->Dragging = Drag();
  this->Dragging.Active = true;
  this->Dragging.Line = document.GetPath().Lines[index];
  this->Dragging.From = Position(document.GetPath().KeyFrames[index]);
  this->Dragging.PressX = this->Dragging.X = at[0];
  this->Dragging.PressY = this->Dragging.Y = at[1];
  this->Scene->RequestRender();
  return true;
}

//------------------------------------------------------------------------------
bool PathEditor::OnMouseMove(vtkObject*, unsigned long, void*)
{
  if (!this->Dragging.Active)
  {
    return false;
  }
  const int* at = this->Scene->GetInteractor()->GetEventPosition();
  this->Dragging.X = at[0];
  this->Dragging.Y = at[1];
  this->Dragging.Pending = true;
  return true;
}

//------------------------------------------------------------------------------
bool PathEditor::OnLeftButtonRelease(vtkObject*, unsigned long, void*)
{
  if (!this->Dragging.Active)
  {
    return false;
  }
  if (this->Dragging.Pending)
  {
    this->ApplyDrag();
  }
  this->Dragging.Active = false;
  // The warnings held back during the drag are worked out at the next
  // frame, and the view follows the keyframe if it was dragged out.
  this->SelectionChanged = true;
  this->Scene->RequestRender();
  return true;
}

//------------------------------------------------------------------------------
bool PathEditor::OnExit(vtkObject*, unsigned long, void*)
{
  if (this->ExitWarned || !this->Document.IsModified())
  {
    return false;
  }
  this->ExitWarned = true;
  this->Status.Warn(this->Document.GetFileName() +
    ": the changes are not saved; Ctrl+S saves them to " + this->SaveTarget +
    ", closing again leaves them unsaved");
  this->Scene->RequestRender();
  return true;
}

//------------------------------------------------------------------------------
// During a drag the keyframe, its selection and the status line follow
// the cursor every frame; the path in the scene follows as often as the
// pace allows, and at once when the button is released.
void PathEditor::BeforeFrame()
{
  const auto now = RebuildPace::Clock::now();
  this->Pace.StartFrame(now);
  if (this->Dragging.Pending)
  {
    this->ApplyDrag();
  }
  if ((!this->Dragging.Active || this->Pace.IsDue(now)) && this->ShowDocument())
  {
    this->Pace.Rebuilding(now);
  }
  if (this->AnalysisBehind && !this->Dragging.Active)
  {
    this->AnalysePath(false);
    this->SelectionChanged = true;
  }
  if (this->SelectionChanged)
  {
    this->ShowSelection();
    this->KeepSelectionInView();
    this->Scene->RequestRender();
  }
}

//------------------------------------------------------------------------------
// The camera moves, its view direction kept, so that the selected keyframe
// stands at least FollowMargin pixels inside the window's edges and a
// fish's length or more in front of it. Not while a drag holds the
// keyframe under the cursor.
void PathEditor::KeepSelectionInView()
{
  if (this->Selected < 0 || this->Dragging.Active)
  {
    return;
  }
  vtkRenderer* renderer = this->Scene->GetSceneRenderer();
  vtkCamera* camera = renderer->GetActiveCamera();
  const ViewPlane::Point key = Position(this->Document.GetPath().KeyFrames[this->Selected]);
  const auto moveCamera = [camera](const ViewPlane::Point& by)
  {
    double position[3];
    double focalPoint[3];
    camera->GetPosition(position);
    camera->GetFocalPoint(focalPoint);
    for (int i = 0; i < 3; ++i)
    {
      position[i] += by[i];
      focalPoint[i] += by[i];
    }
    camera->SetPosition(position);
    camera->SetFocalPoint(focalPoint);
  };

  const ViewPlane view = this->View();
  ViewPlane::Point eye;
  camera->GetPosition(eye.data());
  const ViewPlane::Point forward = view.Forward();
  const double depth = (key[0] - eye[0]) * forward[0] + (key[1] - eye[1]) * forward[1] +
    (key[2] - eye[2]) * forward[2];
  const double nearest = this->Scene->GetFishLength();
  if (depth < nearest)
  {
    const double back = depth - nearest;
    moveCamera({ back * forward[0], back * forward[1], back * forward[2] });
    this->Scene->KeepWholePathInDepth();
  }

  const ViewPlane::Point display = this->View().ToDisplay(key);
  const int* size = this->Scene->GetWindow()->GetSize();
  const auto inside = [](double at, int length)
  { return std::min(std::max(at, FollowMargin), length - FollowMargin); };
  const double x = inside(display[0], size[0]);
  const double y = inside(display[1], size[1]);
  if (x != display[0] || y != display[1])
  {
    // The camera moves by what the keyframe is off its place inside.
    const ViewPlane::Point off = this->View().ToWorld(display[0], display[1], display[2]);
    const ViewPlane::Point in = this->View().ToWorld(x, y, display[2]);
    moveCamera({ off[0] - in[0], off[1] - in[1], off[2] - in[2] });
  }
}

//------------------------------------------------------------------------------
// The scene takes the document's path as it is now, and the report's
// warnings follow it. False when it has it already.
bool PathEditor::ShowDocument()
{
  if (this->Document.GetVersion() == this->ShownVersion)
  {
    return false;
  }
  const KeyFramePath& path = this->Document.GetPath();
  this->Scene->SetPath(BuildSwumPath(path.KeyFrames, path.Open));
  this->ShownVersion = this->Document.GetVersion();
  this->AnalysePath(this->Dragging.Active);
  this->SelectionChanged = true;
  return true;
}

//------------------------------------------------------------------------------
void PathEditor::AnalysePath(bool dragging)
{
  const auto now = std::chrono::steady_clock::now();
  if (dragging && now - this->Analysed < AnalysisPause)
  {
    this->AnalysisBehind = true;
    return;
  }
  this->Warnings = PathAnalysis(this->Document.GetPath()).GetWarnings();
  this->Analysed = now;
  this->AnalysisBehind = false;
}

//------------------------------------------------------------------------------
void PathEditor::ShowSelection()
{
  this->SelectionChanged = false;
  if (this->Selected < 0)
  {
    this->Selection.Hide();
    this->Status.ShowNoKeyFrame();
    return;
  }
  const KeyFramePath& path = this->Document.GetPath();
  const FishKeyFrame& key = path.KeyFrames[this->Selected];
  const ViewPlane::Point position = Position(key);
  this->Selection.Show(position.data());
  this->Status.ShowKeyFrame(path.Lines[this->Selected], key, this->Warnings);
}

//------------------------------------------------------------------------------
void PathEditor::Select(int index)
{
  this->Selected = index;
  this->SelectionChanged = true;
}

//------------------------------------------------------------------------------
// The marker nearest the cursor among those it touches, give or take a few
// pixels.
int PathEditor::PickKeyFrame(int x, int y) const
{
  if (!this->Scene->IsPathShown())
  {
    return -1;
  }
  const ViewPlane view = this->View();
  const KeyFramePath& path = this->Document.GetPath();
  const double radius = this->Scene->GetMarkerRadius();
  int nearest = -1;
  double nearestDistance = 0;
  for (int i = 0; i < this->FileKeyFrames(); ++i)
  {
    const ViewPlane::Point world = Position(path.KeyFrames[i]);
    const ViewPlane::Point display = view.ToDisplay(world);
    if (display[2] < 0 || display[2] > 1)
    {
      continue;
    }
    const double distance = std::hypot(display[0] - x, display[1] - y);
    if (distance <= view.PixelRadius(world, radius) + PickTolerance &&
      (nearest < 0 || distance < nearestDistance))
    {
      nearest = i;
      nearestDistance = distance;
    }
  }
  return nearest;
}

//------------------------------------------------------------------------------
// The keyframe follows the cursor in its plane parallel to the view: it
// moves by the difference of the world points under the cursor now and
// where the drag began, both at the depth where it was.
void PathEditor::ApplyDrag()
{
  Drag& drag = this->Dragging;
  drag.Pending = false;
  // The display depth of the plane, from the camera as it is now: the
  // clipping range, by which depths are scaled, follows the path's changes.
  const ViewPlane view = this->View();
  const double depth = view.ToDisplay(drag.From)[2];
  const ViewPlane::Point now = view.ToWorld(drag.X, drag.Y, depth);
  const ViewPlane::Point then = view.ToWorld(drag.PressX, drag.PressY, depth);
  const float position[3] = { static_cast<float>(drag.From[0] + now[0] - then[0]),
    static_cast<float>(drag.From[1] + now[1] - then[1]),
    static_cast<float>(drag.From[2] + now[2] - then[2]) };
  std::string error;
  const auto step = drag.Moved ? KeyFrameDocument::Step::Continue : KeyFrameDocument::Step::New;
  if (!this->Document.Move(drag.Line, position, step, error))
  {
    this->Refuse(error);
    return;
  }
  drag.Moved = true;
  this->SelectionChanged = true;
  this->Status.ClearMessage();
}

//------------------------------------------------------------------------------
void PathEditor::MoveSelected(const ViewPlane::Point& direction, double distance)
{
  if (!this->NeedsSelection())
  {
    return;
  }
  const KeyFramePath& path = this->Document.GetPath();
  const FishKeyFrame& key = path.KeyFrames[this->Selected];
  const float position[3] = { static_cast<float>(key.X + distance * direction[0]),
    static_cast<float>(key.Y + distance * direction[1]),
    static_cast<float>(key.Z + distance * direction[2]) };
  std::string error;
  if (!this->Document.Move(
        path.Lines[this->Selected], position, KeyFrameDocument::Step::New, error))
  {
    this->Refuse(error);
  }
}

//------------------------------------------------------------------------------
// The new keyframe takes the pose the fish has at the segment's middle
// time, on the path as the document has it now. The segment after the
// last keyframe is the closing one, one time unit long; an open path, or a
// closed one that ends at its closing row, has none after its last: the
// segment before it takes the new keyframe.
void PathEditor::InsertAfterSelected()
{
  if (!this->NeedsSelection())
  {
    return;
  }
  this->ShowDocument();
  const KeyFramePath& path = this->Document.GetPath();
  const bool atEnd = this->Selected + 1 == this->FileKeyFrames() && this->Selected > 0 &&
    (path.Open || path.ClosingRow);
  const int k = atEnd ? this->Selected - 1 : this->Selected;
  const double from = path.KeyFrames[k].Time;
  const double to = k + 1 < static_cast<int>(path.KeyFrames.size())
    ? path.KeyFrames[k + 1].Time
    : path.KeyFrames.back().Time + 1.0;
  const float middle = static_cast<float>(0.5 * (from + to));
  FishKeyFrame key = this->Scene->PoseAt(middle);
  key.Time = middle;
  int line = 0;
  std::string error;
  if (!this->Document.Insert(path.Lines[k], key, line, error))
  {
    this->Refuse(error);
    return;
  }
  this->Select(this->IndexOfLine(line));
}

//------------------------------------------------------------------------------
void PathEditor::RemoveSelected()
{
  if (!this->NeedsSelection())
  {
    return;
  }
  std::string error;
  if (!this->Document.Remove(this->Document.GetPath().Lines[this->Selected], error))
  {
    this->Refuse(error);
    return;
  }
  this->Select(std::min(this->Selected, this->FileKeyFrames() - 1));
}

//------------------------------------------------------------------------------
// Undo or redo selects the keyframe the step concerned, or, where it is
// gone, the one now in its place in time.
void PathEditor::TakeStep(bool redo)
{
  int line = 0;
  if (!(redo ? this->Document.Redo(line) : this->Document.Undo(line)))
  {
    this->Status.Hint(redo ? "nothing to redo" : "nothing to undo");
    return;
  }
  const int index = this->IndexOfLine(line);
  this->Select(index >= 0 ? index : std::min(this->Selected, this->FileKeyFrames() - 1));
}

//------------------------------------------------------------------------------
void PathEditor::Save()
{
  std::string message;
  if (this->Document.Save(this->SaveTarget, message))
  {
    this->Status.Say(message);
  }
  else
  {
    this->Status.Warn(message + ": Ctrl+Shift+S saves them under another name");
  }
}

//------------------------------------------------------------------------------
void PathEditor::Refuse(const std::string& error)
{
  this->Status.Warn("refused, the path stays as it was: " + error);
}

//------------------------------------------------------------------------------
bool PathEditor::NeedsSelection()
{
  if (this->Selected >= 0)
  {
    return true;
  }
  this->Status.Hint("select a keyframe first: Tab, or a click on its marker");
  return false;
}

//------------------------------------------------------------------------------
int PathEditor::IndexOfLine(int line) const
{
  const std::vector<int>& lines = this->Document.GetPath().Lines;
  const auto end = lines.begin() + this->FileKeyFrames();
  const auto found = std::find(lines.begin(), end, line);
  return found == end ? -1 : static_cast<int>(found - lines.begin());
}

//------------------------------------------------------------------------------
int PathEditor::FileKeyFrames() const
{
  return this->Document.GetPath().FileKeyFrames;
}

//------------------------------------------------------------------------------
ViewPlane PathEditor::View() const
{
  return ViewPlane(this->Scene->GetSceneRenderer());
}
