// The keyframe editor of pelagrin-swim --edit, run as a user starts it:
// the command's entry (SwimFishPath) runs in the test
// on a keyframe file of the test's, and the test plays the user through the
// interactor's own events (key presses, mouse buttons and moves, the exit
// event of the window's close button) and the timer's ticks that show the
// frames. What the editor did is read from the scene (the keyframe markers,
// the status line, the window's title), from standard output and error and
// from the files it saved. Beside it, the pace of the path's rebuilds
// during a drag, on a clock of the test's.
#include "CaseNames.h"
#include "FishSwim.h"
#include "ProgramHarness.h"
#include "RebuildPace.h"

#include "vtkTrajectory.h"

#include "vtkActor2DCollection.h"
#include "vtkActorCollection.h"
#include "vtkAlgorithm.h"
#include "vtkCamera.h"
#include "vtkCommand.h"
#include "vtkGlyph3D.h"
#include "vtkMapper.h"
#include "vtkMath.h"
#include "vtkNew.h"
#include "vtkPolyData.h"
#include "vtkRenderWindow.h"
#include "vtkRenderWindowInteractor.h"
#include "vtkRenderer.h"
#include "vtkSphereSource.h"
#include "vtkTextActor.h"
#include "vtkTubeFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using Point = std::array<double, 3>;

// A square of side 4 with the fish's own angles, one turn round: the
// closing pair (lines 4 and 7) turns the long way.
const std::string Square = "# a square, the fish turning once round it\n" // 1
                           "time,x,y,z,angle,ax,ay,az\n"                  // 2
                           "\n"                                           // 3
                           "0,-2,-2,0,0,0,0,1 # start\n"                  // 4
                           "1,2,-2,0,1.5708,0,0,1\n"                      // 5
                           "2,2,2,0,3.1416,0,0,1\n"                       // 6
                           "3,-2,2,0,4.7124,0,0,1\n";                     // 7
// The square's keyframes, in time order, and their lines.
const Point SquareKeys[] = { { -2, -2, 0 }, { 2, -2, 0 }, { 2, 2, 0 }, { -2, 2, 0 } };
// The arrows' step: 1% of the square's side.
constexpr double Step = 0.04;

Point Plus(const Point& a, const Point& b, double f = 1)
{
  return { a[0] + f * b[0], a[1] + f * b[1], a[2] + f * b[2] };
}

double Distance(const Point& a, const Point& b)
{
  return std::sqrt(vtkMath::Distance2BetweenPoints(a.data(), b.data()));
}

std::string Contents(const std::string& fileName)
{
  std::ifstream file(fileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A folder of the test's own, removed with what it holds.
struct Scratch
{
  Scratch()
  {
    char pattern[] = "/tmp/path-editor-XXXXXX";
    this->Path = mkdtemp(pattern);
  }
  ~Scratch() { std::filesystem::remove_all(this->Path); }
  std::string operator/(const std::string& name) const { return this->Path + "/" + name; }
  std::string Write(const std::string& name, const std::string& text) const
  {
    std::ofstream(*this / name, std::ios::binary) << text;
    return *this / name;
  }
  std::string Path;
};

// The running editor, played through its interactor's events.
class Editor
{
public:
  explicit Editor(vtkRenderWindowInteractor* interactor)
    : Interactor(interactor)
    , Renderer(FindSceneRenderer(interactor->GetRenderWindow()))
  {
  }

  // One tick of the program's timer: the next frame.
  void Frame() { this->Interactor->InvokeEvent(vtkCommand::TimerEvent); }

  // A key pressed and released as X reports it, then a frame. "ctrl+z",
  // "shift+Tab", "ctrl+shift+S" and the like hold the modifiers.
  void Key(const std::string& press)
  {
    const std::size_t plus = press.rfind('+');
    const std::string modifiers = plus == std::string::npos ? "" : press.substr(0, plus + 1);
    const bool control = modifiers.find("ctrl+") != std::string::npos;
    const bool shift = modifiers.find("shift+") != std::string::npos;
    const std::string keySym = press.substr(modifiers.size());
    const std::string named[][2] = { { "Tab", "\t" }, { "space", " " }, { "slash", "/" },
      { "period", "." }, { "minus", "-" }, { "underscore", "_" } };
    char code = keySym.size() == 1 ? keySym[0] : 0;
    for (const auto& name : named)
    {
      code = keySym == name[0] ? name[1][0] : code;
    }
    if (control)
    {
      code = static_cast<char>(code & 0x1f);
    }
    this->Interactor->SetEventInformation(320, 240, control, shift, code, 0, keySym.c_str());
    this->Interactor->InvokeEvent(vtkCommand::KeyPressEvent);
    this->Interactor->InvokeEvent(vtkCommand::CharEvent);
    this->Interactor->InvokeEvent(vtkCommand::KeyReleaseEvent);
    this->Frame();
  }

  void Keys(const std::string& presses)
  {
    std::istringstream words(presses);
    for (std::string press; words >> press;)
    {
      this->Key(press);
    }
  }

  // Text typed a key a character, each named as X names it.
  void Type(const std::string& text)
  {
    for (const char c : text)
    {
      const std::string keySym = c == '/' ? "slash"
        : c == '.'                        ? "period"
        : c == '-'                        ? "minus"
        : c == '_'                        ? "underscore"
                                          : std::string(1, c);
      this->Key(keySym);
    }
  }

  void Mouse(unsigned long event, int x, int y)
  {
    this->Interactor->SetEventInformation(x, y, 0, 0, 0, 0, nullptr);
    this->Interactor->InvokeEvent(event);
  }

  // The keyframes as the markers show them, in time order.
  std::vector<Point> Markers() const
  {
    std::vector<Point> markers;
    vtkActorCollection* actors = this->Renderer->GetActors();
    actors->InitTraversal();
    while (vtkActor* actor = actors->GetNextActor())
    {
      auto* glyphs = vtkGlyph3D::SafeDownCast(actor->GetMapper()->GetInputAlgorithm());
      auto* points = glyphs ? vtkPolyData::SafeDownCast(glyphs->GetInputDataObject(0, 0)) : nullptr;
      for (vtkIdType i = 0; points && i < points->GetNumberOfPoints(); ++i)
      {
        Point p;
        points->GetPoint(i, p.data());
        markers.push_back(p);
      }
    }
    return markers;
  }

  // The status line's text, its lines (a long message wraps) joined by
  // spaces.
  std::string Status() const
  {
    std::string status;
    vtkActor2DCollection* actors = this->Renderer->GetActors2D();
    actors->InitTraversal();
    while (vtkActor2D* actor = actors->GetNextActor2D())
    {
      auto* text = vtkTextActor::SafeDownCast(actor);
      status = text && text->GetInput() ? text->GetInput() : status;
    }
    std::replace(status.begin(), status.end(), '\n', ' ');
    return status;
  }

  // Where the selection's sphere is drawn: the selected keyframe.
  Point Selection() const
  {
    Point position{};
    vtkActorCollection* actors = this->Renderer->GetActors();
    actors->InitTraversal();
    while (vtkActor* actor = actors->GetNextActor())
    {
      if (vtkSphereSource::SafeDownCast(actor->GetMapper()->GetInputAlgorithm()))
      {
        actor->GetPosition(position.data());
      }
    }
    return position;
  }

  std::string Title() const { return this->Interactor->GetRenderWindow()->GetWindowName(); }

  // Where a world point lands in the window, in pixels.
  std::array<int, 2> OnScreen(const Point& p) const
  {
    this->Renderer->SetWorldPoint(p[0], p[1], p[2], 1);
    this->Renderer->WorldToDisplay();
    double display[3];
    this->Renderer->GetDisplayPoint(display);
    return { static_cast<int>(std::lround(display[0])), static_cast<int>(std::lround(display[1])) };
  }

  vtkCamera* Camera() const { return this->Renderer->GetActiveCamera(); }

  // The camera's right, up and view direction, and the world length of a
  // pixel at the depth of p: the view's height at that depth over the
  // window's height in pixels.
  Point Right() const { return this->Axis(0); }
  Point Up() const { return this->Axis(1); }
  Point Forward() const { return this->Axis(2); }
  double PixelSize(const Point& p) const
  {
    Point position;
    this->Camera()->GetPosition(position.data());
    const Point forward = this->Forward();
    const double depth = vtkMath::Dot(Plus(p, position, -1).data(), forward.data());
    const double halfAngle = vtkMath::RadiansFromDegrees(this->Camera()->GetViewAngle() / 2);
    return 2 * depth * std::tan(halfAngle) / this->Interactor->GetRenderWindow()->GetSize()[1];
  }

  vtkRenderWindowInteractor* Interactor;
  vtkRenderer* Renderer;

private:
  Point Axis(int which) const
  {
    Point forward, up, right;
    this->Camera()->GetDirectionOfProjection(forward.data());
    this->Camera()->GetViewUp(up.data());
    vtkMath::Cross(forward.data(), up.data(), right.data());
    vtkMath::Normalize(right.data());
    vtkMath::Cross(right.data(), forward.data(), up.data());
    const Point axes[3] = { right, up, forward };
    return axes[which];
  }
};

struct EditorRun
{
  int Status = -99;
  std::string Out;
  std::string Err;
};

// Standard output and error into files while the program runs; what they
// held is also passed on, so that the test's log shows it.
class Captured
{
public:
  explicit Captured(const Scratch& scratch)
    : OutFile(scratch / "stdout")
    , ErrFile(scratch / "stderr")
  {
    std::fflush(stdout);
    std::fflush(stderr);
    this->Out = Redirect(1, this->OutFile);
    this->Err = Redirect(2, this->ErrFile);
  }
  void End(EditorRun& run)
  {
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(this->Out, 1);
    dup2(this->Err, 2);
    close(this->Out);
    close(this->Err);
    run.Out = Contents(this->OutFile);
    run.Err = Contents(this->ErrFile);
    std::printf("[program's standard output]\n%s[program's standard error]\n%s", run.Out.c_str(),
      run.Err.c_str());
  }

private:
  static int Redirect(int descriptor, const std::string& fileName)
  {
    const int saved = dup(descriptor);
    FILE* file = std::fopen(fileName.c_str(), "w");
    dup2(fileno(file), descriptor);
    std::fclose(file);
    return saved;
  }
  std::string OutFile, ErrFile;
  int Out = -1, Err = -1;
};

// Runs pelagrin-swim with the arguments, its frames left undrawn, and plays
// the script once its event loop would start, after its first frame.
EditorRun RunEditor(const Scratch& scratch, const std::vector<std::string>& arguments,
  const std::function<void(Editor&)>& script)
{
  ProgramHooks hooks;
  hooks.DrawFrame = [](int) { return false; };
  hooks.OnStart = [&](vtkRenderWindowInteractor* interactor)
  {
    Editor editor(interactor);
    editor.Frame();
    script(editor);
  };
  EditorRun run;
  Captured captured(scratch);
  run.Status = RunProgram(hooks, [&] { return CallEntry(SwimFishPath, arguments); });
  captured.End(run);
  return run;
}

void ExpectNear(
  const Point& actual, const Point& expected, double tolerance, const std::string& what)
{
  EXPECT_LE(Distance(actual, expected), tolerance)
    << what << ": (" << actual[0] << ", " << actual[1] << ", " << actual[2] << ") instead of ("
    << expected[0] << ", " << expected[1] << ", " << expected[2] << ")";
}

void ExpectMarkers(
  const Editor& editor, const std::vector<Point>& expected, const std::string& what)
{
  const std::vector<Point> markers = editor.Markers();
  ASSERT_EQ(markers.size(), expected.size()) << what;
  for (std::size_t i = 0; i < markers.size(); ++i)
  {
    ExpectNear(markers[i], expected[i], 1e-5, what + ", keyframe " + std::to_string(i));
  }
}

const std::vector<Point> SquareMarkers(std::begin(SquareKeys), std::end(SquareKeys));

TEST(PathEditor, DraggingAMarkerMovesItsKeyFrameWithTheCursorInTheViewPlane)
{
  Scratch scratch;
  const std::string file = scratch.Write("square.csv", Square);
  const EditorRun run = RunEditor(scratch, { "pelagrin-swim", file, "--edit" },
    [&](Editor& editor)
    {
      ExpectMarkers(editor, SquareMarkers, "as opened");
      const Point key = SquareKeys[1];
      const std::array<int, 2> at = editor.OnScreen(key);
      const Point before = editor.Markers()[1];
      // Pressed on the marker: selected, and the drag follows the cursor by
      // the pixels it moves, at the keyframe's depth, every frame.
      editor.Mouse(vtkCommand::LeftButtonPressEvent, at[0], at[1]);
      editor.Frame();
      EXPECT_EQ(editor.Status().rfind("line 5: time 1 at (2, -2, 0)", 0), 0u) << editor.Status();
      const double pixel = editor.PixelSize(key);
      // The selection follows every frame; the path in the scene at the
      // latest when the button is released.
      Point expected{};
      for (const std::array<int, 2>& offset :
        { std::array<int, 2>{ 12, 0 }, { 30, -8 }, { 40, 25 } })
      {
        editor.Mouse(vtkCommand::MouseMoveEvent, at[0] + offset[0], at[1] + offset[1]);
        editor.Frame();
        expected =
          Plus(Plus(before, editor.Right(), offset[0] * pixel), editor.Up(), offset[1] * pixel);
        ExpectNear(editor.Selection(), expected, 1e-4,
          "dragged by " + std::to_string(offset[0]) + ", " + std::to_string(offset[1]) + " pixels");
      }
      editor.Mouse(vtkCommand::LeftButtonReleaseEvent, at[0] + 40, at[1] + 25);
      editor.Frame();
      ExpectMarkers(editor, { SquareKeys[0], expected, SquareKeys[2], SquareKeys[3] }, "released");
      // The whole drag is one step.
      editor.Key("ctrl+z");
      ExpectMarkers(editor, SquareMarkers, "the drag undone");
      editor.Key("ctrl+y");
      EXPECT_GT(Distance(editor.Markers()[1], key), 40 * pixel);

      // A drag away from the markers turns the camera, as VTK's style does
      // (its joystick turns at every tick while the button is held), and
      // moves no keyframe; r resets the camera through the style.
      double position[3];
      editor.Camera()->GetPosition(position);
      editor.Mouse(vtkCommand::LeftButtonPressEvent, 30, 450);
      editor.Mouse(vtkCommand::MouseMoveEvent, 80, 430);
      editor.Frame();
      editor.Frame();
      editor.Mouse(vtkCommand::LeftButtonReleaseEvent, 80, 430);
      editor.Frame();
      double turned[3];
      editor.Camera()->GetPosition(turned);
      EXPECT_GT(std::sqrt(vtkMath::Distance2BetweenPoints(position, turned)), 0.1);
      EXPECT_EQ(Distance(editor.Markers()[0], SquareKeys[0]), 0);
      editor.Keys("space r");
      double bounds[6], focal[3];
      editor.Renderer->ComputeVisiblePropBounds(bounds);
      editor.Camera()->GetFocalPoint(focal);
      for (int i = 0; i < 3; ++i)
      {
        EXPECT_NEAR(focal[i], 0.5 * (bounds[2 * i] + bounds[2 * i + 1]), 1e-6) << "axis " << i;
      }
    });
  EXPECT_EQ(run.Status, 0);
}

// What the keys do to the square, each case from the file as opened: the
// selected keyframe's line, how many keyframes there are, and where the
// moved one is, in arrow steps along the camera's right, up and view
// direction.
struct KeyCase
{
  const char* Name;
  const char* Keys;
  int SelectedLine;
  int KeyFrames;
  int Moved;
  std::array<double, 3> Steps;
};

class PathEditorKeys : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(PathEditorKeys, SelectMoveAddRemoveUndoAndRedo)
{
  const KeyCase& c = GetParam();
  Scratch scratch;
  const std::string file = scratch.Write("square.csv", Square);
  RunEditor(scratch, { "pelagrin-swim", file, "--edit" },
    [&](Editor& editor)
    {
      const Point right = editor.Right(), up = editor.Up(), forward = editor.Forward();
      editor.Keys(c.Keys);
      const std::string line = "line " + std::to_string(c.SelectedLine) + ": ";
      EXPECT_NE(editor.Status().find(line), std::string::npos) << editor.Status();
      const std::vector<Point> markers = editor.Markers();
      ASSERT_EQ(markers.size(), static_cast<std::size_t>(c.KeyFrames));
      if (c.KeyFrames != 4)
      {
        return;
      }
      for (int i = 0; i < 4; ++i)
      {
        const Point moved =
          Plus(Plus(Plus(SquareKeys[i], right, Step * c.Steps[0]), up, Step * c.Steps[1]), forward,
            Step * c.Steps[2]);
        ExpectNear(
          markers[i], i == c.Moved ? moved : SquareKeys[i], 1e-5, "keyframe " + std::to_string(i));
      }
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, PathEditorKeys,
  ::testing::Values(KeyCase{ "Tab selects the first keyframe in time", "Tab", 4, 4, -1, {} },
    KeyCase{ "Tab again the next", "Tab Tab", 5, 4, -1, {} },
    KeyCase{ "Shift Tab with none selected the last", "shift+Tab", 7, 4, -1, {} },
    KeyCase{
      "ISO_Left_Tab as X sends Shift Tab goes back round", "Tab ISO_Left_Tab", 7, 4, -1, {} },
    KeyCase{ "Right along the camera s right", "Tab Right", 4, 4, 0, { 1, 0, 0 } },
    KeyCase{ "Shift Left ten steps left", "Tab shift+Left", 4, 4, 0, { -10, 0, 0 } },
    KeyCase{
      "Up and Down along the view up", "Tab Tab Up Up Down shift+Up", 5, 4, 1, { 0, 11, 0 } },
    KeyCase{ "Page Up away from the camera Page Down towards it", "Tab Prior Prior Next", 4, 4, 0,
      { 0, 0, 1 } },
    KeyCase{ "Insert adds a keyframe and selects it", "Tab Insert", 5, 5, -1, {} },
    KeyCase{
      "Delete removes the selected keyframe and selects the next", "Tab Delete", 4, 3, -1, {} },
    KeyCase{ "Ctrl Z undoes a move", "Tab Right Right ctrl+z", 4, 4, 0, { 1, 0, 0 } },
    KeyCase{ "Ctrl Z undoes a removal and selects the keyframe again", "Tab Tab Delete ctrl+z", 5,
      4, -1, {} },
    KeyCase{ "Ctrl Y redoes", "Tab Right ctrl+z ctrl+z ctrl+y", 4, 4, 0, { 1, 0, 0 } }),
  CaseName<KeyCase>);

// Insert: the new keyframe's time is the middle of the segment after the
// selected one, its pose the path's there, in its own row after the
// selected keyframe's. Space pauses the fish; edits still show.
TEST(PathEditor, InsertTakesThePathsPoseAtTheSegmentsMiddleWhilePaused)
{
  Scratch scratch;
  const std::string file = scratch.Write("square.csv", Square);
  const std::string saved = scratch / "saved.csv";
  vtkNew<vtkTrajectory> path;
  path->ClosedOn();
  path->AddKeyFrame(0, -2, -2, 0, 0, 0, 0, 1);
  path->AddKeyFrame(1, 2, -2, 0, 1.5708f, 0, 0, 1);
  path->AddKeyFrame(2, 2, 2, 0, 3.1416f, 0, 0, 1);
  path->AddKeyFrame(3, -2, 2, 0, 4.7124f, 0, 0, 1);
  float x, y, z, angle, axis[3];
  path->Evaluate(3.5f, x, y, z, angle, axis);

  const EditorRun run = RunEditor(scratch, { "pelagrin-swim", file, "--edit", "--save-as", saved },
    [&](Editor& editor)
    {
      editor.Keys("space");
      const std::string title = editor.Title();
      editor.Keys("shift+Tab Insert");
      EXPECT_EQ(editor.Title(), title) << "the fish swam on while paused";
      ASSERT_EQ(editor.Markers().size(), 5u);
      ExpectNear(editor.Markers()[4], { x, y, z }, 1e-5, "the new keyframe");
      EXPECT_EQ(editor.Status().rfind("line 8: time 3.5 at (", 0), 0u) << editor.Status();
      EXPECT_NE(editor.Status().find("paused"), std::string::npos) << editor.Status();
      editor.Keys("ctrl+s space");
      EXPECT_NE(editor.Title(), title);
    });
  std::ifstream text(saved);
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);)
  {
    lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 8u);
  float row[8];
  ASSERT_EQ(std::sscanf(lines[7].c_str(), "%f,%f,%f,%f,%f,%f,%f,%f", &row[0], &row[1], &row[2],
              &row[3], &row[4], &row[5], &row[6], &row[7]),
    8)
    << lines[7];
  EXPECT_EQ(row[0], 3.5f);
  EXPECT_EQ(row[1], x);
  EXPECT_EQ(row[2], y);
  EXPECT_EQ(row[3], z);
  EXPECT_EQ(row[4], angle);
  EXPECT_EQ(run.Status, 0);
}

TEST(PathEditor, CtrlSSavesTheFileWithItsCommentsAndKeepsWhatItReplaced)
{
  Scratch scratch;
  const std::string windows = "\xEF\xBB\xBF# a path from elsewhere\r\n"
                              "time , x , y , z\r\n"
                              "\r\n"
                              "# the first keyframe\r\n"
                              "0 , 0 , 0 , 0   # start here\r\n"
                              "1 , 4 , 0 , 0\r\n"
                              "2 , 4 , 4 , 1\r\n"
                              "3 , 0 , 4 , 1\r\n";
  const std::string file = scratch.Write("path.csv", windows);
  const std::string out = scratch.Write("out.csv", "an older file\n");
  EditorRun run = RunEditor(scratch, { "pelagrin-swim", file, "--edit", "--save-as", out },
    [&](Editor& editor) { editor.Keys("Tab shift+Right ctrl+s"); });
  EXPECT_EQ(run.Status, 0);
  ASSERT_NE(Contents(out), windows);
  const std::size_t moved = Contents(out).find("0 , ");
  EXPECT_EQ(Contents(out).substr(0, moved), windows.substr(0, moved));
  EXPECT_NE(Contents(out).substr(moved, 8), "0 , 0 , ");
  EXPECT_EQ(Contents(out).substr(Contents(out).find("   # start here")),
    windows.substr(windows.find("   # start here")));
  EXPECT_EQ(Contents(out + ".bak"), "an older file\n");
  EXPECT_EQ(Contents(file), windows);
  EXPECT_EQ(
    run.Out, "wrote " + out + ": 4 keyframes, the file it replaced kept as " + out + ".bak\n");

  // Without --save-as, back to the file itself.
  run = RunEditor(scratch, { "pelagrin-swim", file, "--edit" },
    [&](Editor& editor) { editor.Keys("Tab shift+Right ctrl+s"); });
  EXPECT_EQ(Contents(file), Contents(out));
  EXPECT_EQ(Contents(file + ".bak"), windows);
}

// Edits the reader refuses: past its bounds, two keyframes at one time in
// single precision, the last keyframe removed. Each is said on standard
// error and in the window; nothing changes and no undo step is made.
TEST(PathEditor, RefusedEditsChangeNothing)
{
  Scratch scratch;
  const std::string file = scratch.Write("edge.csv",
    "time,x,y,z,angle,ax,ay,az\n"
    "0,999999.9,0,0,0,0,0,1\n"
    "1,999999.9,10,0,0,0,0,1\n"
    "1.0000001,999995,10,0,0,0,0,1\n");
  const EditorRun run = RunEditor(scratch, { "pelagrin-swim", file, "--edit" },
    [&](Editor& editor)
    {
      const std::vector<Point> opened = editor.Markers();
      editor.Keys("Tab shift+Right");
      EXPECT_NE(
        editor.Status().find("refused, the path stays as it was: " + file + ":2: '1000000."),
        std::string::npos)
        << editor.Status();
      editor.Keys("Tab Insert");
      EXPECT_NE(editor.Status().find("is the same as on line"), std::string::npos)
        << editor.Status();
      EXPECT_EQ(editor.Markers(), opened);
      editor.Keys("ctrl+z");
      EXPECT_NE(editor.Status().find("nothing to undo"), std::string::npos) << editor.Status();
      editor.Keys("Delete Delete Delete");
      EXPECT_EQ(editor.Markers().size(), 1u);
      EXPECT_NE(editor.Status().find("the last keyframe stays"), std::string::npos)
        << editor.Status();
    });
  EXPECT_EQ(run.Status, 0);
  EXPECT_NE(run.Err.find(":2: '1000000."), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("is the same as on line"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("the last keyframe stays: a path needs at least one"), std::string::npos)
    << run.Err;
}

// A save that cannot be written (its folder, there when the editor
// started, has become a file, which root cannot write into either) keeps
// the edits and says how to save them elsewhere; closing then says once
// that they are unsaved, and the second close quits.
TEST(PathEditor, ClosingWithUnsavedChangesWarnsOnceThenQuits)
{
  Scratch scratch;
  const std::string file = scratch.Write("square.csv", Square);
  std::filesystem::create_directory(scratch / "blocker");
  const std::string blocked = scratch / "blocker/out.csv";
  const EditorRun run =
    RunEditor(scratch, { "pelagrin-swim", file, "--edit", "--save-as", blocked },
      [&](Editor& editor)
      {
        std::filesystem::remove(scratch / "blocker");
        scratch.Write("blocker", "a file, not a folder\n");
        editor.Keys("Tab Right ctrl+s");
        EXPECT_NE(editor.Status().find("cannot write " + blocked), std::string::npos)
          << editor.Status();
        editor.Keys("e");
        EXPECT_FALSE(editor.Interactor->GetDone());
        EXPECT_NE(editor.Status().find("the changes are not saved"), std::string::npos)
          << editor.Status();
        editor.Interactor->InvokeEvent(vtkCommand::ExitEvent);
        EXPECT_TRUE(editor.Interactor->GetDone());
      });
  EXPECT_EQ(run.Status, 0);
  const std::size_t editorLines = run.Err.find("cannot write");
  ASSERT_NE(editorLines, std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.substr(editorLines),
    "cannot write " + blocked +
      ": Not a directory; the edits are not saved: Ctrl+Shift+S saves them under another name\n" +
      file + ": the changes are not saved; Ctrl+S saves them to " + blocked +
      ", closing again leaves them unsaved\n");
  EXPECT_EQ(Contents(file), Square);
}
// Ctrl+Shift+S asks for a name in the status line: a name in no folder is
// refused there and the typing goes on (e and q are letters then); Enter
// saves under the name typed, and Ctrl+S saves there afterwards; Escape
// gives up.
TEST(PathEditor, CtrlShiftSSavesUnderATypedName)
{
  Scratch scratch;
  const std::string file = scratch.Write("square.csv", Square);
  const EditorRun run = RunEditor(scratch, { "pelagrin-swim", file, "--edit" },
    [&](Editor& editor)
    {
      editor.Keys("Tab Right ctrl+shift+S");
      editor.Type(scratch / "no/queue.csv");
      EXPECT_NE(editor.Status().find("save as: " + scratch / "no/queue.csv_"), std::string::npos)
        << editor.Status();
      editor.Key("Return");
      EXPECT_NE(editor.Status().find("the folder '" + scratch / "no" + "' of"), std::string::npos)
        << editor.Status();
      EXPECT_FALSE(editor.Interactor->GetDone());
      for (int i = 0; i < 12; ++i)
      {
        editor.Key("BackSpace");
      }
      editor.Type("mine.csv");
      editor.Key("Return");
      EXPECT_NE(editor.Status().find("wrote " + scratch / "mine.csv"), std::string::npos)
        << editor.Status();
      editor.Keys("Right ctrl+s ctrl+shift+S");
      editor.Type("x");
      editor.Key("Escape");
      EXPECT_NE(editor.Status().find("not saved under another name"), std::string::npos)
        << editor.Status();
    });
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(Contents(file), Square);
  // Saved twice there: a new file has nothing to keep as its backup.
  const std::string wrote = "wrote " + scratch / "mine.csv" + ": 4 keyframes\n";
  EXPECT_EQ(run.Out, wrote + wrote);
  EXPECT_FALSE(std::filesystem::exists(scratch / "mine.csv.bak"));
  EXPECT_FALSE(std::filesystem::exists(scratch / "x"));
}

// The selected keyframe moved far to the right by the keys: the view
// follows it, keeping it inside the window; f frames the whole path again,
// every keyframe in the window; and with the camera far back, the tube is
// still two pixels across.
TEST(PathEditor, TheViewFollowsTheSelectionAndFFramesThePath)
{
  Scratch scratch;
  const std::string file = scratch.Write("square.csv", Square);
  const EditorRun run = RunEditor(scratch, { "pelagrin-swim", file, "--edit" },
    [&](Editor& editor)
    {
      const int* size = editor.Interactor->GetRenderWindow()->GetSize();
      const auto inWindow = [&](const Point& p)
      {
        const std::array<int, 2> at = editor.OnScreen(p);
        return at[0] >= 0 && at[0] < size[0] && at[1] >= 0 && at[1] < size[1];
      };
      editor.Key("Tab");
      for (int i = 0; i < 40; ++i)
      {
        editor.Key("shift+Right");
        ASSERT_TRUE(inWindow(editor.Selection())) << "after " << i + 1 << " steps";
      }
      const Point moved = editor.Markers()[0];
      EXPECT_GT(Distance(moved, SquareKeys[0]), 15.0);
      EXPECT_FALSE(inWindow(SquareKeys[2])) << "the view has followed the keyframe away";
      editor.Key("f");
      for (const Point& marker : editor.Markers())
      {
        EXPECT_TRUE(inWindow(marker));
      }

      editor.Camera()->Dolly(0.02);
      editor.Frame();
      vtkTubeFilter* tube = nullptr;
      vtkActorCollection* actors = editor.Renderer->GetActors();
      actors->InitTraversal();
      while (vtkActor* actor = actors->GetNextActor())
      {
        tube = tube ? tube : vtkTubeFilter::SafeDownCast(actor->GetMapper()->GetInputAlgorithm());
      }
      ASSERT_NE(tube, nullptr);
      double farthest = 0;
      for (const Point& marker : editor.Markers())
      {
        farthest = std::max(farthest, editor.PixelSize(marker));
      }
      EXPECT_GE(2 * tube->GetRadius(), 2 * farthest) << "the tube is thinner than two pixels";
    });
  EXPECT_EQ(run.Status, 0);
}

// Frames of 20 ms, a rebuilding one of 28 ms: a rebuild costs 8 ms, so
// the next is due 80 ms after it.
TEST(RebuildPace, RebuildsNoMoreOftenThanKeepsThemUnderATenthOfTheTime)
{
  using Milliseconds = std::chrono::milliseconds;
  RebuildPace pace;
  RebuildPace::Clock::time_point now;
  for (int frame = 0; frame < 3; ++frame, now += Milliseconds(20))
  {
    pace.StartFrame(now);
    EXPECT_TRUE(pace.IsDue(now)) << "with no rebuild measured yet";
  }
  pace.StartFrame(now);
  const auto rebuilt = now;
  pace.Rebuilding(now);
  now += Milliseconds(28);
  std::vector<int> due;
  for (; now - rebuilt <= Milliseconds(100); now += Milliseconds(20))
  {
    pace.StartFrame(now);
    due.push_back(pace.IsDue(now));
  }
  EXPECT_EQ(due, std::vector<int>({ 0, 0, 0, 1 }));
}
} // namespace
