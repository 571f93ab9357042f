/*=========================================================================

  Program:   Fish animation programs
  Module:    ViewPlane.h

=========================================================================*/
/**
 * The view of a renderer's active camera, for moving things with the mouse
 * and the keys: where a world point lands in the window (display
 * coordinates: pixels from the bottom left, and a depth from 0 at the near
 * plane to 1 at the far one), which world point lies under a pixel at a
 * given depth, how many pixels a ball covers, and the camera's own axes.
 * A point moved between the world points under two pixels at its own depth
 * stays in the plane through it parallel to the view plane and follows the
 * cursor exactly.
 */

#ifndef ViewPlane_h
#define ViewPlane_h

#include <array>

class vtkRenderer;

class ViewPlane
{
public:
  using Point = std::array<double, 3>;

  explicit ViewPlane(vtkRenderer* renderer)
    : Renderer(renderer)
  {
  }

  /**
   * The display position (x, y in pixels) and depth of a world point.
   */
  Point ToDisplay(const Point& world) const;

  /**
   * The world point at display position (x, y) and depth.
   */
  Point ToWorld(double x, double y, double depth) const;

  /**
   * The radius in pixels of a ball of the given radius round a world point.
   */
  double PixelRadius(const Point& world, double radius) const;

  /**
   * The camera's axes, unit and square to each other: to the right of the
   * window, up it, and into it (the view direction).
   */
  Point Right() const;
  Point Up() const;
  Point Forward() const;

private:
  vtkRenderer* Renderer;
};

#endif
