/*=========================================================================

  Program:   Fish animation programs
  Module:    PathPicture.h

=========================================================================*/
/**
 * The report's picture of the path itself, drawn off screen: on the left as
 * the programs' camera sees it (from the side and a little above), on the
 * right from above; the path a tube coloured by the fish's speed, with a
 * colour bar, and the keyframes as small spheres labelled with their file
 * lines. Needs an X display, as VTK's windows do.
 */

#ifndef PathPicture_h
#define PathPicture_h

#include "vtkNew.h"

#include <memory>
#include <string>

class PathAnalysis;
class vtkActor2D;
class vtkRenderWindow;

class PathPicture
{
public:
  explicit PathPicture(const PathAnalysis& analysis);
  ~PathPicture();
  PathPicture(const PathPicture&) = delete;
  PathPicture& operator=(const PathPicture&) = delete;

  vtkRenderWindow* GetWindow() const { return this->Window; }

  /**
   * Whether the keyframes' labels are drawn (they are, unless a test asks).
   */
  void SetLabelsVisible(bool visible);

  /**
   * Draws the picture and writes it; false with the reason.
   */
  bool WritePng(const std::string& fileName, std::string& error);

  // The path, its tube, markers and labels, shared by the two views.
  struct Parts;

private:
  std::unique_ptr<Parts> Scene;
  vtkNew<vtkRenderWindow> Window;
  vtkNew<vtkActor2D> Labels;
};

#endif
