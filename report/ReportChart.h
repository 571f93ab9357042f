/*=========================================================================

  Program:   Fish animation programs
  Module:    ReportChart.h

=========================================================================*/
/**
 * A plot of the report, drawn with VTK's charts off screen: the speed along
 * the path against time, or the fish's turn rate and heading lag against
 * time, with the keyframes marked on the curve and labelled with their
 * file lines. Written as PNG (the window's pixels) and as SVG (the chart's
 * drawing, vector by vector, through VTK's GL2PS exporter: VTK's own SVG
 * exporter leaves each plot's scaling to the browser, which then draws its
 * lines too thick and its dots as ellipses, or hides them behind the
 * chart's clip box). Needs an X display, as VTK's windows do.
 */

#ifndef ReportChart_h
#define ReportChart_h

#include "vtkNew.h"

#include <string>

class ChartLabels;
class PathAnalysis;
class vtkChartXY;
class vtkContextView;
class vtkRenderWindow;

class ReportChart
{
public:
  enum class Kind
  {
    Speed,
    Turning
  };

  ReportChart(const PathAnalysis& analysis, Kind kind);
  ~ReportChart();
  ReportChart(const ReportChart&) = delete;
  ReportChart& operator=(const ReportChart&) = delete;

  /**
   * The window the chart is drawn in, never shown.
   */
  vtkRenderWindow* GetWindow() const;

  /**
   * Whether the keyframes' labels are drawn (they are, unless a test asks).
   */
  void SetLabelsVisible(bool visible);

  /**
   * The range an axis shows (vtkAxis::LEFT, BOTTOM...): the left one
   * covers every value of the blue curve, the bottom one the whole cycle.
   */
  void GetAxisRange(int axis, double range[2]) const;

  /**
   * Draws the chart and writes it; false with the reason.
   */
  bool WritePng(const std::string& fileName, std::string& error);
  bool WriteSvg(const std::string& fileName, std::string& error);

private:
  vtkNew<vtkContextView> View;
  vtkNew<vtkChartXY> Chart;
  vtkNew<ChartLabels> Labels;
};

/**
 * Writes what the window shows as a PNG file; false with the reason.
 */
bool WriteWindowPng(vtkRenderWindow* window, const std::string& fileName, std::string& error);

#endif
