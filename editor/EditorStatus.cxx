/*=========================================================================

  Program:   Fish animation programs
  Module:    EditorStatus.cxx

=========================================================================*/
#include "EditorStatus.h"

#include "FishKeyFrame.h"
#include "NameText.h"
#include "PathAnalysis.h"

#include "vtkRenderer.h"
#include "vtkTextActor.h"
#include "vtkTextProperty.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Characters a line of the window's text holds before it wraps, in a 640
// pixels wide window.
constexpr std::size_t LineLength = 84;

// Formats with five significant digits, so the status line stays short: 0.123456 becomes "0.12346"
// and 1234567 becomes "1.2346e+06".
std::string Number(double value)
{
  char text[32];
  std::snprintf(text, sizeof(text), "%.5g", value);
  return text;
}

// Long messages (a file's path, the reader's line) wrapped at spaces, so
// that the window shows them whole.
std::string Wrapped(const std::string& text)
{
  std::string out;
  std::size_t start = 0;
  // Runs while more than LineLength characters remain. Each pass searches backwards from start +
  // LineLength for a space. With a 100-character text whose last space before that point is at 80,
  // the first line takes characters 0 to 79, and the next starts at 81.
  while (text.size() - start > LineLength)
  {
    std::size_t cut = text.rfind(' ', start + LineLength);
    // With no space after start, the line is cut hard at LineLength characters, in the middle of a
    // word.
    if (cut == std::string::npos || cut <= start)
    {
      cut = start + LineLength;
    }
    out += text.substr(start, cut - start) + "\n";
    // text[cut] is in range here, because more than LineLength characters remained past start. The
    // space at a cut is dropped rather than starting the next line.
    start = text[cut] == ' ' ? cut + 1 : cut;
  }
  return out + text.substr(start);
}
} // namespace

//------------------------------------------------------------------------------
EditorStatus::EditorStatus()
{
  // Text is justified to the bottom at (6, 6), so the message lines added above the keyframe line
  // grow upwards from the lower-left corner.
  vtkTextProperty* property = this->Text->GetTextProperty();
  property->SetFontSize(14);
  property->SetColor(1.0, 1.0, 1.0);
  property->SetBackgroundColor(0.0, 0.0, 0.0);
  property->SetBackgroundOpacity(0.55);
  property->SetVerticalJustificationToBottom();
  this->Text->SetDisplayPosition(6, 6);
  // Fills the actor's input at once, so the window shows the hint before any keyframe is chosen.
  this->ShowNoKeyFrame();
}

//------------------------------------------------------------------------------
EditorStatus::~EditorStatus() = default;

//------------------------------------------------------------------------------
void EditorStatus::AddTo(vtkRenderer* renderer)
{
  renderer->AddActor2D(this->Text);
}

//------------------------------------------------------------------------------
void EditorStatus::ShowKeyFrame(
  int line, const FishKeyFrame& keyFrame, const std::vector<PathWarning>& warnings)
{
  this->KeyFrame = "line " + std::to_string(line) + ": time " + Number(keyFrame.Time) + " at (" +
    Number(keyFrame.X) + ", " + Number(keyFrame.Y) + ", " + Number(keyFrame.Z) + ")";
  std::string concerning;
  for (const PathWarning& warning : warnings)
  {
    // SwumTwice warnings are never listed, even when they name this line.
    const bool shown = warning.Kind != PathWarningKind::SwumTwice;
    const std::string name = PathWarningName(warning.Kind);
    // A warning is listed only if its lines include this one. Repeated kinds are added once, found
    // by searching the text built so far.
    if (shown && std::count(warning.Lines.begin(), warning.Lines.end(), line) > 0 &&
      concerning.find(name) == std::string::npos)
    {
      concerning += (concerning.empty() ? "" : ", ") + name;
    }
  }
  if (!concerning.empty())
  {
    this->KeyFrame += "  warnings: " + concerning;
  }
  this->Update();
}

//------------------------------------------------------------------------------
void EditorStatus::ShowNoKeyFrame()
{
  this->KeyFrame = "Tab or a click on a marker selects a keyframe";
  this->Update();
}

//------------------------------------------------------------------------------
void EditorStatus::ShowPaused(bool paused)
{
  this->Paused = paused;
  this->Update();
}

//------------------------------------------------------------------------------
// A message names the file: one line, whatever bytes its name holds, on
// the terminal and in the window.
void EditorStatus::Say(const std::string& message)
{
  // stdout is flushed so the message appears at once even when the output is piped.
  const std::string line = PrintableText(message);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  this->Hint(line);
}

//------------------------------------------------------------------------------
void EditorStatus::Warn(const std::string& message)
{
  const std::string line = PrintableText(message);
  std::fprintf(stderr, "%s\n", line.c_str());
  this->Hint(line);
}

//------------------------------------------------------------------------------
void EditorStatus::Hint(const std::string& message)
{
  this->Message = message;
  this->Update();
}

//------------------------------------------------------------------------------
void EditorStatus::ClearMessage()
{
  // Skips the rebuild of the text when there is no message to clear.
  if (!this->Message.empty())
  {
    this->Message.clear();
    this->Update();
  }
}

//------------------------------------------------------------------------------
std::string EditorStatus::GetText() const
{
  // GetInput can be null, so this returns an empty string in that case.
  return this->Text->GetInput() ? this->Text->GetInput() : "";
}

//------------------------------------------------------------------------------
void EditorStatus::Update()
{
  // The wrapped message goes above the keyframe line. Every setter calls this, so the shown text
  // always reflects all three fields.
  std::string text = this->Message.empty() ? "" : Wrapped(this->Message) + "\n";
  text += this->KeyFrame + (this->Paused ? "  (paused: Space swims on)" : "");
  this->Text->SetInput(text.c_str());
}
