/*=========================================================================

  Program:   Fish animation programs
  Module:    ReportChart.cxx

=========================================================================*/
#include "ReportChart.h"

#include "XDisplay.h"

#include "ChartLabels.h"
#include "OutputFiles.h"
#include "PathAnalysis.h"

#include "vtkAxis.h"
#include "vtkChartXY.h"
#include "vtkContextScene.h"
#include "vtkContextView.h"
#include "vtkDoubleArray.h"
#include "vtkGL2PSExporter.h"
#include "vtkPNGWriter.h"
#include "vtkPen.h"
#include "vtkPlot.h"
#include "vtkPlotPoints.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"
#include "vtkTable.h"
#include "vtkTextProperty.h"
#include "vtkUnsignedCharArray.h"
#include "vtkWindowToImageFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <vector>

namespace
{
// Draws one of two time plots of a PathAnalysis off screen and writes it as PNG or SVG. The
// constructor sets up a white, fixed-size off-screen window and fills the chart from the analysis'
// samples. It shows either speed, or turn rate on the left axis with heading lag and its limit in
// degrees on the right. It then marks the keyframes with dots and line-number labels held by the
// ChartLabels item. Axes are fixed by hand so they cover every value. WritePng and WriteSvg each
// render first, then capture the window's pixels or export its drawing through GL2PS;
// WriteWindowPng takes any render window.
constexpr int ChartWidth = 960;
constexpr int ChartHeight = 360;
// More labels than this along a chart would overlap: every n-th keyframe
// is labelled instead.
constexpr int MostLabels = 40;
// Heading angles arrive in radians and are plotted in degrees, so a lag of 0.5 rad is drawn at
// about 28.6.
constexpr double DegreesPerRadian = 57.29577951308232;
// Pixels between the ticks of an axis, about.
constexpr float AxisTickSpacing = 45;

// A table of columns of numbers, the first the x values.
vtkSmartPointer<vtkTable> Columns(
  const std::vector<std::string>& names, const std::vector<std::vector<double>>& values)
{
  // Each name is paired with the values of the same index, so values needs at least as many
  // vectors as names.
  auto table = vtkSmartPointer<vtkTable>::New();
  for (std::size_t c = 0; c < names.size(); ++c)
  {
    vtkNew<vtkDoubleArray> column;
    column->SetName(names[c].c_str());
    for (double value : values[c])
    {
      column->InsertNextValue(value);
    }
    table->AddColumn(column);
  }
  return table;
}

void AddCurve(
  vtkChartXY* chart, vtkTable* table, int column, const unsigned char colour[3], int corner = 0)
{
  vtkPlot* line = chart->AddPlot(vtkChart::LINE);
  // Column 0 of the table is always the x axis, so every curve shares the sample times.
  line->SetInputData(table, 0, column);
  line->SetColor(colour[0], colour[1], colour[2], 255);
  line->SetWidth(2.0);
  // Corner 0 keeps the default left axis; corner 1 puts the curve on the bottom and right axes.
  if (corner != 0)
  {
    chart->SetPlotCorner(line, corner);
  }
}

// The keyframes as dots on a curve of the analysis' samples, labelled with
// their file lines; value gives the curve's value at a sample.
void MarkKeyFrames(vtkChartXY* chart, ChartLabels* labels, const PathAnalysis& analysis,
  const std::function<double(const PathSample&)>& value)
{
  const std::vector<PathSample>& samples = analysis.GetSamples();
  const std::vector<double>& times = analysis.GetKeyTimes();
  const std::vector<int>& lines = analysis.GetKeyLines();
  const std::vector<int>& at = analysis.GetKeySamples();
  const int keys = static_cast<int>(at.size());
  // Labels go on every n-th keyframe, with n rounded up so there are at most MostLabels labels: 95
  // keyframes give n = (95 + 39) / 40 = 3, labelling keys 0, 3, 6 and so on, 32 labels in all.
  const int every = (keys + MostLabels - 1) / MostLabels;
  std::vector<double> x, y;
  for (int k = 0; k < keys; ++k)
  {
    // The dot sits on the curve at the keyframe's own sample, found through the sample index the
    // analysis recorded for it.
    const double v = value(samples[at[k]]);
    x.push_back(times[k]);
    // A NaN value would leave no point to draw, so the dot and its label are put at 0 instead.
    y.push_back(std::isnan(v) ? 0.0 : v);
    if (k % every == 0)
    {
      labels->AddLabel(times[k], y.back(), std::to_string(lines[k]));
    }
  }
  auto table = Columns({ "keyframe time", "value" }, { x, y });
  // Dots are added after the curves so they are drawn over them.
  auto* dots = vtkPlotPoints::SafeDownCast(chart->AddPlot(vtkChart::POINTS));
  dots->SetInputData(table, 0, 1);
  dots->SetColor(200, 40, 40, 255);
  dots->SetMarkerStyle(vtkPlotPoints::CIRCLE);
  dots->SetMarkerSize(7);
  // The labels item is added last, drawing over both the curves and the dots.
  chart->AddPlot(labels);
  // The table lives as long as the plot that holds it.
}

void NameAxis(vtkChartXY* chart, int axis, const char* title)
{
  vtkAxis* a = chart->GetAxis(axis);
  a->SetTitle(title);
  a->GetTitleProperties()->SetFontSize(13);
  a->GetLabelProperties()->SetFontSize(12);
}

std::vector<double> Of(
  const std::vector<PathSample>& samples, const std::function<double(const PathSample&)>& value)
{
  std::vector<double> values;
  for (const PathSample& sample : samples)
  {
    values.push_back(value(sample));
  }
  return values;
}

// Fixes an axis's range from 0 (or below, for negative values) to past the
// largest of the values, at numbers the axis labels well: VTK's own choice
// may stop short of a spike that a few samples reach.
void CoverValues(vtkChartXY* chart, int axis, const std::vector<double>& values)
{
  // Both ends start at 0, so the range always includes 0 even when every value is positive.
  double low = 0;
  double high = 0;
  for (double value : values)
  {
    if (std::isfinite(value))
    {
      low = std::min(low, value);
      high = std::max(high, value);
    }
  }
  // With no finite values, or only zeros, the range would be empty; it becomes 0 to 1.
  if (!(high > low))
  {
    high = low + 1;
  }
  double niceLow = low;
  double niceHigh = high;
  // NiceMinMax rounds the ends outward to tick-friendly numbers for the plot's height in pixels,
  // less room for the title and labels.
  vtkAxis::NiceMinMax(niceLow, niceHigh, ChartHeight - 80, AxisTickSpacing);
  vtkAxis* a = chart->GetAxis(axis);
  a->SetBehavior(vtkAxis::FIXED);
  // The min and max keep the range from ever cutting off the data if the rounding falls inside it.
  a->SetRange(std::min(niceLow, low), std::max(niceHigh, high));
}

// The time axis from the first sample to the last, a whole cycle.
void CoverTimes(vtkChartXY* chart, const std::vector<double>& times)
{
  // With fewer than two samples there is no span to fix, and VTK's automatic range is kept.
  if (times.size() < 2)
  {
    return;
  }
  vtkAxis* a = chart->GetAxis(vtkAxis::BOTTOM);
  a->SetBehavior(vtkAxis::FIXED);
  a->SetRange(times.front(), times.back());
}
} // namespace

//------------------------------------------------------------------------------
ReportChart::ReportChart(const PathAnalysis& analysis, Kind kind)
{
  vtkRenderWindow* window = this->View->GetRenderWindow();
  UseXDisplay(window);
  // Off-screen rendering lets the chart be drawn and captured without a window appearing on the
  // display.
  window->SetOffScreenRendering(1);
  window->SetSize(ChartWidth, ChartHeight);
  // Multisampling is turned off for the window before anything is rendered into it.
  window->SetMultiSamples(0);
  this->View->GetRenderer()->SetBackground(1, 1, 1);
  // The chart must be in the scene for Render to draw it and for the exporters to find it.
  this->View->GetScene()->AddItem(this->Chart);

  const std::vector<PathSample>& samples = analysis.GetSamples();
  const std::vector<double> times = Of(samples, [](const PathSample& s) { return s.Time; });
  const unsigned char blue[3] = { 30, 90, 180 };
  const unsigned char orange[3] = { 220, 120, 20 };
  this->Chart->GetTitleProperties()->SetFontSize(15);
  NameAxis(this->Chart, vtkAxis::BOTTOM, "time");
  CoverTimes(this->Chart, times);
  // Speed charts are built fully in this branch and return early; everything below is the turning
  // chart.
  if (kind == Kind::Speed)
  {
    this->Chart->SetTitle("Speed along the path (keyframes labelled with their file lines)");
    const auto speed = [](const PathSample& s) { return s.Speed; };
    // Both Of calls run over the same samples, so the time and speed columns have equal length.
    auto table = Columns({ "time", "speed" }, { times, Of(samples, speed) });
    AddCurve(this->Chart, table, 1, blue);
    CoverValues(this->Chart, vtkAxis::LEFT, Of(samples, speed));
    NameAxis(this->Chart, vtkAxis::LEFT, "speed (units per time unit)");
    // The speed lambda is passed again so the keyframe dots sit exactly on the speed curve.
    MarkKeyFrames(this->Chart, this->Labels, analysis, speed);
    return;
  }
  this->Chart->SetTitle("Turn rate and heading lag (keyframes labelled with their file lines)");
  const auto turn = [](const PathSample& s) { return s.TurnRate; };
  // Lag and its limit are converted to degrees to match the right axis, whose range is fixed to 0
  // to 180.
  const auto lag = [](const PathSample& s) { return s.HeadingLag * DegreesPerRadian; };
  // A constant column gives a flat line at the warning limit across the whole cycle.
  const auto limit = [](const PathSample&)
  { return PathAnalysis::HeadingLagLimit * DegreesPerRadian; };
  auto table = Columns({ "time", "turn rate", "heading lag", "heading lag limit" },
    { times, Of(samples, turn), Of(samples, lag), Of(samples, limit) });
  AddCurve(this->Chart, table, 1, blue);
  // Only the turn rate shares the left axis, so only its values set that axis's range.
  CoverValues(this->Chart, vtkAxis::LEFT, Of(samples, turn));
  // The lag curve goes on corner 1, using the right axis.
  AddCurve(this->Chart, table, 2, orange, 1);
  vtkPlot* limitLine = this->Chart->AddPlot(vtkChart::LINE);
  limitLine->SetInputData(table, 0, 3);
  // The limit line has the lag curve's orange, made partly transparent with alpha 160 and drawn
  // dashed so it reads as a threshold rather than data.
  limitLine->SetColor(220, 120, 20, 160);
  limitLine->GetPen()->SetLineType(vtkPen::DASH_LINE);
  this->Chart->SetPlotCorner(limitLine, 1);
  NameAxis(this->Chart, vtkAxis::LEFT, "turn rate (radians per time unit), blue");
  NameAxis(this->Chart, vtkAxis::RIGHT, "heading lag (degrees), orange");
  vtkAxis* right = this->Chart->GetAxis(vtkAxis::RIGHT);
  right->SetBehavior(vtkAxis::FIXED);
  right->SetRange(0, 180);
  // Dots and labels follow the turn-rate curve on the left axis, not the lag.
  MarkKeyFrames(this->Chart, this->Labels, analysis, turn);
}

//------------------------------------------------------------------------------
ReportChart::~ReportChart() = default;

//------------------------------------------------------------------------------
vtkRenderWindow* ReportChart::GetWindow() const
{
  return this->View->GetRenderWindow();
}

//------------------------------------------------------------------------------
void ReportChart::GetAxisRange(int axis, double range[2]) const
{
  // Reads the range the axis currently holds; for the fixed axes this is the range set in the
  // constructor.
  this->Chart->GetAxis(axis)->GetRange(range);
}

//------------------------------------------------------------------------------
void ReportChart::SetLabelsVisible(bool visible)
{
  // Hides or shows the labels item only; the keyframe dots stay.
  this->Labels->SetVisible(visible);
}

//------------------------------------------------------------------------------
bool ReportChart::WritePng(const std::string& fileName, std::string& error)
{
  // Rendering first makes the window hold the current chart before its pixels are read.
  this->View->Render();
  return WriteWindowPng(this->View->GetRenderWindow(), fileName, error);
}

//------------------------------------------------------------------------------
bool ReportChart::WriteSvg(const std::string& fileName, std::string& error)
{
  this->View->Render();
  vtkNew<vtkGL2PSExporter> exporter;
  exporter->SetRenderWindow(this->View->GetRenderWindow());
  exporter->SetFileFormatToSVG();
  // Uncompressed output keeps the file as plain text for the completeness check below.
  exporter->CompressOff();
  exporter->SetSortToOff();
  exporter->DrawBackgroundOn();
  exporter->SilentOn();
  exporter->SetTitle(this->Chart->GetTitle().c_str());
  // The exporter adds its own extension to the prefix, so the last four characters, such as
  // ".svg", are dropped; the name is expected to end in that extension for the check below to open
  // the same file.
  const std::string prefix = fileName.substr(0, fileName.size() - 4);
  exporter->SetFilePrefix(prefix.c_str());
  exporter->Write();
  // GL2PS writes the file itself and says nothing of a short write: the
  // file must be whole, from its first element to the end of the last.
  std::ifstream written(fileName, std::ios::binary);
  const std::string text(
    (std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  // Trailing whitespace is skipped so a final newline after the closing tag still passes.
  const std::size_t end = text.find_last_not_of(" \t\r\n");
  const std::string closing = "</svg>";
  // The file passes only if it starts with '<' and its last non-blank text is "</svg>"; a missing
  // or empty file reads as empty text and fails the first test. The length test stops the offset
  // below from wrapping around.
  if (text.rfind("<", 0) != 0 || end == std::string::npos || end + 1 < closing.size() ||
    text.compare(end + 1 - closing.size(), closing.size(), closing) != 0)
  {
    error = "cannot write '" + fileName + "'";
    return false;
  }
  return true;
}

//------------------------------------------------------------------------------
bool WriteWindowPng(vtkRenderWindow* window, const std::string& fileName, std::string& error)
{
  vtkNew<vtkWindowToImageFilter> pixels;
  pixels->SetInput(window);
  // RGB without alpha keeps the PNG opaque on the window's white background.
  pixels->SetInputBufferTypeToRGB();
  // The back buffer is read, which holds the image the render just drew.
  pixels->ReadFrontBufferOff();
  // Encoded in memory and written through the room for files, which
  // checks every byte reaches the disk.
  vtkNew<vtkPNGWriter> writer;
  writer->SetInputConnection(pixels->GetOutputPort());
  // The PNG is kept in memory so its bytes can be checked and handed to WriteNewFile rather than
  // written by VTK.
  writer->WriteToMemoryOn();
  writer->Write();
  vtkUnsignedCharArray* png = writer->GetResult();
  // A writer error or an empty result means no image was encoded, and nothing is written.
  if (writer->GetErrorCode() != 0 || !png || png->GetNumberOfValues() == 0)
  {
    error = "cannot write '" + fileName + "'";
    return false;
  }
  // The array holds the encoded bytes; they are copied into a string of exactly its length for
  // WriteNewFile.
  const auto* bytes = reinterpret_cast<const char*>(png->GetPointer(0));
  return WriteNewFile(
    fileName, std::string(bytes, static_cast<std::size_t>(png->GetNumberOfValues())), error);
}
