/*=========================================================================

  Program:   Fish animation programs
  Module:    ChartLabels.h

=========================================================================*/
/**
 * Texts drawn beside points of a chart, in the chart's own coordinates: the
 * report labels its keyframes with their file lines this way. A plot of
 * VTK's charts, so that it moves with the chart's axes and goes to SVG as
 * the other plots do; the texts keep their size in pixels and sit a few
 * pixels above their points.
 */

#ifndef ChartLabels_h
#define ChartLabels_h

#include "vtkPlot.h"

#include <string>
#include <vector>

class ChartLabels : public vtkPlot
{
public:
  static ChartLabels* New();
  vtkTypeMacro(ChartLabels, vtkPlot);

  /**
   * Adds a text above the point (x, y).
   */
  void AddLabel(double x, double y, const std::string& text);

  bool Paint(vtkContext2D* painter) override;
  void GetBounds(double bounds[4]) override;

protected:
  ChartLabels();
  ~ChartLabels() override;

private:
  ChartLabels(const ChartLabels&) = delete;
  void operator=(const ChartLabels&) = delete;

  struct Label
  {
    double X, Y;
    std::string Text;
  };
  std::vector<Label> Labels;
};

#endif
