"""Pelagrin's motion library for VTK.

Keyframed trajectories (Kochanek splines for position, a Kochanek-Bartels
quaternion spline for rotation) and a radial-basis shape transform, as VTK
classes that work with VTK's own Python objects:

    from pelagrin import vtkTrajectory, vtkKochanekRotationSpline, vtkShapeTransform

    path = vtkTrajectory()
    ...
    path.pose(0.5)            # Pose(position=(x, y, z), angle=a, axis=(ax, ay, az))
    path.poses(times)         # Poses(positions, rotations): N x 3 and N x 4 arrays
    bend.bend(points)         # the points bent, an N x 3 array

poses() and bend() take a sequence of numbers (of points), a NumPy array or
a VTK array (vtkPoints) and give NumPy arrays where NumPy is installed,
vtkDoubleArray (vtkPoints) otherwise or when asked with vtk=True; each is
one call into the library, without a loop in Python.

vtkTrajectory here is a Python subclass of vtkTypedTrajectory that adds
pose() and poses(): the library's vtkTrajectory reports "vtkObject" as its
class name, and VTK's wrapping finds an object's Python class by that name,
so a plain vtkTrajectory would reach Python as a bare vtkObject without its
methods. vtkTypedTrajectory is the same trajectory with its own type
information. A trajectory made on the C++ side (NewInstance, say) comes
back as a vtkTypedTrajectory, with the VTK methods only; likewise the shape
transform, whose Python subclass adds bend().

Rotations cross into Python as an angle (radians) and an axis:
vtkKochanekRotationSpline.AddAngleAxisPoint and EvaluateAngleAxis. The shape
transform takes its deformation data as VTK arrays, of which it keeps copies.
The VTK-wrapped methods (Evaluate with reference objects, TransformPoints)
are all still there.
"""

from array import array
from collections import namedtuple
from itertools import chain

from vtkmodules.vtkCommonCore import reference, vtkDataArray, vtkDoubleArray, vtkPoints

from .PelagrinMotion import (
    vtkKochanekRotationSpline,
    vtkRotationSpline,
    vtkShapeTransform as _WrappedShapeTransform,
    vtkTypedTrajectory,
)

try:
    import numpy
    from vtkmodules.util.numpy_support import numpy_to_vtk, vtk_to_numpy
except ImportError:  # NumPy is optional: VTK arrays then
    numpy = None

Pose = namedtuple("Pose", "position angle axis")
Poses = namedtuple("Poses", "positions rotations")


def _doubles(values, components):
    """values (a sequence, a NumPy array or a vtkDataArray) as a VTK array
    of components-tuples, without a loop in Python. The NumPy array or
    buffer it was made from is kept on the VTK array's Python object."""
    if isinstance(values, vtkDataArray):
        return values
    if numpy is not None:
        if not hasattr(values, "__len__"):  # an iterator, a generator
            values = numpy.fromiter(chain.from_iterable(values) if components > 1 else values,
                                    dtype=numpy.float64)
        flat = numpy.ascontiguousarray(values, dtype=numpy.float64).reshape(-1, components)
        converted = numpy_to_vtk(flat, deep=False)
        converted._pelagrin_keep = flat
        return converted
    flat = array("d", values if components == 1 else chain.from_iterable(values))
    converted = vtkDoubleArray()
    converted.SetNumberOfComponents(components)
    converted.SetVoidArray(flat, len(flat), 1)
    converted._pelagrin_keep = flat
    return converted


def _result(vtk_array, vtk):
    """A VTK array as NumPy (a view of it, which keeps it) unless asked for
    VTK or NumPy is missing."""
    if vtk or numpy is None:
        return vtk_array
    return vtk_to_numpy(vtk_array)


class vtkTrajectory(vtkTypedTrajectory):
    """The trajectory, with poses as tuples and as arrays."""

    def pose(self, t):
        """The pose at time t: Pose(position=(x, y, z), angle (radians),
        axis=(ax, ay, az)), the floats Evaluate gives."""
        x, y, z, angle, ax, ay, az = (reference(0.0) for _ in range(7))
        self.Evaluate(t, x, y, z, angle, ax, ay, az)
        return Pose((x.get(), y.get(), z.get()), angle.get(), (ax.get(), ay.get(), az.get()))

    def poses(self, times, vtk=False):
        """The poses at many times in one call: Poses(positions, rotations),
        N x 3 (x, y, z) and N x 4 (angle in radians, axis x, y, z) NumPy
        arrays, or vtkDoubleArray of 3 and 4 components without NumPy or
        with vtk=True. times: a sequence of numbers, a NumPy array or a
        vtkDataArray."""
        positions, rotations = vtkDoubleArray(), vtkDoubleArray()
        self.EvaluatePoses(_doubles(times, 1), positions, rotations)
        return Poses(_result(positions, vtk), _result(rotations, vtk))


class vtkShapeTransform(_WrappedShapeTransform):
    """The shape transform, with the bend of a point set in one call."""

    def bend(self, points, vtk=False):
        """The points bent at the current amplitude, as TransformPoints
        bends them: an N x 3 NumPy array, or vtkPoints without NumPy or with
        vtk=True, in single precision for vtkPoints of floats, in double
        otherwise. points: a sequence of (x, y, z), an N x 3 NumPy array or
        vtkPoints."""
        if isinstance(points, vtkPoints):
            given = points
        else:
            given = vtkPoints()
            given.SetData(_doubles(points, 3))
        bent = vtkPoints()
        bent.SetDataType(given.GetDataType())
        self.TransformPoints(given, bent)
        if vtk or numpy is None:
            return bent
        return vtk_to_numpy(bent.GetData())


__all__ = [
    "Pose",
    "Poses",
    "vtkKochanekRotationSpline",
    "vtkRotationSpline",
    "vtkShapeTransform",
    "vtkTrajectory",
    "vtkTypedTrajectory",
]
