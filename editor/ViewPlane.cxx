/*=========================================================================

  Program:   Fish animation programs
  Module:    ViewPlane.cxx

=========================================================================*/
#include "ViewPlane.h"

#include "vtkCamera.h"
#include "vtkMath.h"
#include "vtkRenderer.h"

#include <cmath>

//------------------------------------------------------------------------------
ViewPlane::Point ViewPlane::ToDisplay(const Point& world) const
{
  // The renderer converts only through a point it stores itself. Each conversion therefore sets
  // that point, converts, and reads it back, and calls on the same renderer must not interleave. A
  // w of 1 marks a position rather than a direction.
  this->Renderer->SetWorldPoint(world[0], world[1], world[2], 1.0);
  this->Renderer->WorldToDisplay();
  Point display;
  this->Renderer->GetDisplayPoint(display.data());
  return display;
}

//------------------------------------------------------------------------------
ViewPlane::Point ViewPlane::ToWorld(double x, double y, double depth) const
{
  this->Renderer->SetDisplayPoint(x, y, depth);
  this->Renderer->DisplayToWorld();
  double world[4];
  this->Renderer->GetWorldPoint(world);
  // Dividing by the fourth coordinate turns the homogeneous result into a position. For example,
  // (2, 4, 6, 2) becomes (1, 2, 3), and a w that is already 1 changes nothing.
  return { world[0] / world[3], world[1] / world[3], world[2] / world[3] };
}

//------------------------------------------------------------------------------
// The ball's edge seen side on: its centre moved by the radius along the
// camera's up axis.
double ViewPlane::PixelRadius(const Point& world, double radius) const
{
  // The offset runs along the camera's up axis, which is square to the view direction. This keeps
  // the offset from being lost to looking straight along it.
  const Point up = this->Up();
  const Point centre = this->ToDisplay(world);
  const Point edge = this->ToDisplay(
    { world[0] + radius * up[0], world[1] + radius * up[1], world[2] + radius * up[2] });
  // Only x and y count here. The depth difference between the two display points is dropped.
  return std::hypot(edge[0] - centre[0], edge[1] - centre[1]);
}

//------------------------------------------------------------------------------
ViewPlane::Point ViewPlane::Forward() const
{
  Point forward;
  this->Renderer->GetActiveCamera()->GetDirectionOfProjection(forward.data());
  // The direction is normalised, so callers may use it as a unit axis whatever length the camera
  // gives.
  vtkMath::Normalize(forward.data());
  return forward;
}

//------------------------------------------------------------------------------
ViewPlane::Point ViewPlane::Right() const
{
  Point up;
  this->Renderer->GetActiveCamera()->GetViewUp(up.data());
  const Point forward = this->Forward();
  Point right;
  // The cross product forward × view-up points right. For example, forward (0, 0, −1) and up (0,
  // 1, 0) give (1, 0, 0). The camera's view-up need not be square to forward, so the product can
  // be shorter than 1, which is why it is normalised.
  vtkMath::Cross(forward.data(), up.data(), right.data());
  vtkMath::Normalize(right.data());
  return right;
}

//------------------------------------------------------------------------------
ViewPlane::Point ViewPlane::Up() const
{
  const Point forward = this->Forward();
  const Point right = this->Right();
  Point up;
  // Here the cross product right × forward is taken. Right (1, 0, 0) and forward (0, 0, −1) give
  // (0, 1, 0). Both inputs are unit and square to each other, so the result is unit without
  // normalising, and, unlike the camera's own view-up, it is square to forward.
  vtkMath::Cross(right.data(), forward.data(), up.data());
  return up;
}
