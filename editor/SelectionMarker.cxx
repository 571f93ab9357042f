/*=========================================================================

  Program:   Fish animation programs
  Module:    SelectionMarker.cxx

=========================================================================*/
#include "SelectionMarker.h"

#include "vtkActor.h"
#include "vtkPolyDataMapper.h"
#include "vtkProperty.h"
#include "vtkRenderer.h"
#include "vtkSphereSource.h"

namespace
{
// Well larger than the marker, and green beside its pink, the yellow tube
// and the blue water.
constexpr double RadiusPerMarker = 2.5;
constexpr double Colour[3] = { 0.3, 1.0, 0.3 };
} // namespace

//------------------------------------------------------------------------------
SelectionMarker::SelectionMarker()
{
  // Sixteen divisions in latitude (phi) and in longitude (theta) are used, and only once, since
  // the sphere's shape never changes after construction; AddTo changes only its radius.
  this->Sphere->SetPhiResolution(16);
  this->Sphere->SetThetaResolution(16);
  this->Mapper->SetInputConnection(this->Sphere->GetOutputPort());
  this->Actor->SetMapper(this->Mapper);
  vtkProperty* property = this->Actor->GetProperty();
  property->SetDiffuseColor(Colour[0], Colour[1], Colour[2]);
  property->SetSpecular(0.3);
  property->SetSpecularPower(30);
  // The sphere encloses the keyframe marker. Because it is not pickable, picking passes it over
  // and can reach the marker inside it.
  this->Actor->SetPickable(false);
  // The sphere starts hidden and stays hidden until Show gives it a position, so joining a
  // renderer draws nothing by itself.
  this->Actor->VisibilityOff();
}

//------------------------------------------------------------------------------
SelectionMarker::~SelectionMarker() = default;

//------------------------------------------------------------------------------
void SelectionMarker::AddTo(vtkRenderer* renderer, double markerRadius)
{
  // The radius is set when the sphere joins a renderer, so it scales with the marker. For example,
  // markers of radius 0.2 get a sphere of radius 2.5 × 0.2 = 0.5.
  this->Sphere->SetRadius(RadiusPerMarker * markerRadius);
  renderer->AddActor(this->Actor);
}

//------------------------------------------------------------------------------
void SelectionMarker::Show(const double position[3])
{
  // Only the actor moves. The sphere source keeps its default centre at the origin, so the actor's
  // position becomes the sphere's centre.
  this->Actor->SetPosition(position[0], position[1], position[2]);
  this->Actor->VisibilityOn();
}

//------------------------------------------------------------------------------
void SelectionMarker::Hide()
{
  // The actor stays in the renderer, so a later Show needs no second AddTo.
  this->Actor->VisibilityOff();
}
