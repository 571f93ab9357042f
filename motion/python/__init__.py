"""Pelagrin's motion library for VTK.

Keyframed trajectories (Kochanek splines for position, a Kochanek-Bartels
quaternion spline for rotation) and a radial-basis shape transform, as VTK
classes that work with VTK's own Python objects:

    from pelagrin import vtkTrajectory, vtkKochanekRotationSpline, vtkShapeTransform

vtkTrajectory here is vtkTypedTrajectory: the library's vtkTrajectory reports
"vtkObject" as its class name, and VTK's wrapping finds an object's Python
class by that name, so a plain vtkTrajectory would reach Python as a bare
vtkObject without its methods. vtkTypedTrajectory is the same trajectory with
its own type information.

Rotations cross into Python as an angle (radians) and an axis:
vtkKochanekRotationSpline.AddAngleAxisPoint and EvaluateAngleAxis. The shape
transform takes its deformation data as VTK arrays, of which it keeps copies.
"""

from .PelagrinMotion import (
    vtkKochanekRotationSpline,
    vtkRotationSpline,
    vtkShapeTransform,
    vtkTypedTrajectory,
)

vtkTrajectory = vtkTypedTrajectory

__all__ = [
    "vtkKochanekRotationSpline",
    "vtkRotationSpline",
    "vtkShapeTransform",
    "vtkTrajectory",
    "vtkTypedTrajectory",
]
