/*=========================================================================

  Program:   Fish animation programs
  Module:    SelectionMarker.h

=========================================================================*/
/**
 * The selected keyframe, drawn distinctly: a larger sphere of another
 * colour round its marker.
 */

#ifndef SelectionMarker_h
#define SelectionMarker_h

#include "vtkNew.h"

class vtkActor;
class vtkPolyDataMapper;
class vtkRenderer;
class vtkSphereSource;

class SelectionMarker
{
public:
  SelectionMarker();
  ~SelectionMarker();

  /**
   * Joins the renderer, round markers of the given radius.
   */
  void AddTo(vtkRenderer* renderer, double markerRadius);

  /**
   * Round the marker at position; or nowhere.
   */
  void Show(const double position[3]);
  void Hide();

private:
  vtkNew<vtkSphereSource> Sphere;
  vtkNew<vtkPolyDataMapper> Mapper;
  vtkNew<vtkActor> Actor;
};

#endif
