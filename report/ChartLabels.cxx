/*=========================================================================

  Program:   Fish animation programs
  Module:    ChartLabels.cxx

=========================================================================*/
#include "ChartLabels.h"

#include "vtkContext2D.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkTextProperty.h"
#include "vtkTransform2D.h"

#include <algorithm>

namespace
{
// Pixels between a point and the foot of its text.
constexpr double Lift = 6;
} // namespace

// Defines New(), which the protected constructor leaves as the only way to make a ChartLabels.
vtkStandardNewMacro(ChartLabels);

//------------------------------------------------------------------------------
ChartLabels::ChartLabels() = default;

//------------------------------------------------------------------------------
ChartLabels::~ChartLabels() = default;

//------------------------------------------------------------------------------
void ChartLabels::AddLabel(double x, double y, const std::string& text)
{
  this->Labels.push_back({ x, y, text });
  // Marks the plot as changed so the chart redraws with the new label.
  this->Modified();
}

//------------------------------------------------------------------------------
// The chart paints its plots in their data coordinates; the texts are drawn
// in pixels, each at its point's place in the scene.
bool ChartLabels::Paint(vtkContext2D* painter)
{
  if (!this->Visible || this->Labels.empty())
  {
    // Having nothing to draw still counts as painted.
    return true;
  }
  // This is read before the pixel transform is set, so it is the chart's mapping from data
  // coordinates to scene pixels.
  vtkTransform2D* toScene = painter->GetTransform();
  vtkTextProperty* text = painter->GetTextProp();
  text->SetColor(0.1, 0.1, 0.1);
  text->SetFontSize(11);
  text->SetBold(true);
  text->SetJustificationToCentered();
  text->SetVerticalJustificationToBottom();
  painter->PushMatrix();
  vtkNew<vtkTransform2D> pixels;
  // An identity transform makes DrawString place text in pixels, so the axes' scales do not
  // stretch the font. PushMatrix saves the chart's transform for PopMatrix to restore.
  painter->SetTransform(pixels);
  for (const Label& label : this->Labels)
  {
    const double point[2] = { label.X, label.Y };
    double scene[2] = { label.X, label.Y };
    // Without a transform, the data values are used directly as pixels.
    if (toScene)
    {
      toScene->TransformPoints(point, scene, 1);
    }
    // Lift is added after the mapping, so the text's foot sits 6 pixels above its point at any
    // zoom.
    painter->DrawString(
      static_cast<float>(scene[0]), static_cast<float>(scene[1] + Lift), label.Text.c_str());
  }
  painter->PopMatrix();
  return true;
}

//------------------------------------------------------------------------------
void ChartLabels::GetBounds(double bounds[4])
{
  if (this->Labels.empty())
  {
    bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0;
    return;
  }
  // The bounds start at the far ends so the first label sets both limits. They come out as x min,
  // x max, y min and y max of the points only; the texts' sizes are not counted.
  bounds[0] = bounds[2] = VTK_DOUBLE_MAX;
  bounds[1] = bounds[3] = VTK_DOUBLE_MIN;
  for (const Label& label : this->Labels)
  {
    bounds[0] = std::min(bounds[0], label.X);
    bounds[1] = std::max(bounds[1], label.X);
    bounds[2] = std::min(bounds[2], label.Y);
    bounds[3] = std::max(bounds[3], label.Y);
  }
}
