"""A cone swims a closed keyframed path, bending as it goes.

    PYTHONPATH=PREFIX/lib/python3/dist-packages python3 swim_cone.py [last-frame.png]

Prints the keyframes and the pose (position, angle in radians, axis) at 16
times along the path, and draws the cone swimming in a window over the path
as a line (400 poses, taken in one call); with a file name, the last frame
is also saved there as a PNG.
"""
import math
import sys

import vtkmodules.vtkRenderingOpenGL2  # noqa: F401 (VTK's OpenGL drawing)
from vtkmodules.vtkCommonCore import vtkFloatArray, vtkIntArray, vtkPoints
from vtkmodules.vtkCommonTransforms import vtkTransform
from vtkmodules.vtkFiltersGeneral import vtkTransformPolyDataFilter
from vtkmodules.vtkFiltersSources import vtkConeSource, vtkPolyLineSource
from vtkmodules.vtkIOImage import vtkPNGWriter
from vtkmodules.vtkRenderingCore import (vtkActor, vtkPolyDataMapper, vtkRenderer,
                                         vtkRenderWindow, vtkWindowToImageFilter)

from pelagrin import vtkShapeTransform, vtkTrajectory

# Time, x, y and heading angle (radians about +z): a circle of radius 2, swum
# twice, so that the closing step back to the first key is a quarter turn.
KEYS = [(0, 2, 0, 1.570796), (1, 0, 2, 3.141593), (2, -2, 0, 4.712389), (3, 0, -2, 6.283185),
        (4, 2, 0, 7.853982), (5, 0, 2, 9.424778), (6, -2, 0, 10.995574), (7, 0, -2, 12.566371)]

path = vtkTrajectory()
for t, x, y, angle in KEYS:
    path.AddKeyFrame(t, x, y, 0.0, angle, 0.0, 0.0, 1.0)
    print("keyframe", t, x, y, 0.0, angle, 0.0, 0.0, 1.0)
path.ClosedOn()


def floats(*values):
    array = vtkFloatArray()
    for value in values:
        array.InsertNextValue(value)
    return array


# The bend: one control point at the cone's tip, whose weight falls to 0 at
# distance 1, pushes the front half of the cone along -y times the amplitude.
tip = vtkPoints()
tip.InsertNextPoint(0.5, 0.0, 0.0)
row = vtkIntArray()
row.InsertNextValue(0)
bend = vtkShapeTransform()
bend.SetDeformationData(1.0, tip, floats(0, 0, 0, 0, 0), floats(0.6, 0, 0, 0, 0),
                        floats(0, 0, 0, 0, 0), row)

cone = vtkConeSource()
cone.SetDirection(1, 0, 0)  # along +x, the heading of angle 0
cone.SetResolution(24)
bent = vtkTransformPolyDataFilter()
bent.SetInputConnection(cone.GetOutputPort())
bent.SetTransform(bend)
pose = vtkTransform()
posed = vtkTransformPolyDataFilter()
posed.SetInputConnection(bent.GetOutputPort())
posed.SetTransform(pose)

mapper = vtkPolyDataMapper()
mapper.SetInputConnection(posed.GetOutputPort())
actor = vtkActor()
actor.SetMapper(mapper)
# The path as a line through 400 poses, evaluated in one call; vtk=True
# gives the positions as a vtkDoubleArray, which vtkPoints takes as it is.
along = vtkPoints()
along.SetData(path.poses([8.0 * i / 400 for i in range(400)], vtk=True).positions)
line = vtkPolyLineSource()
line.ClosedOn()
line.SetPoints(along)
line_mapper = vtkPolyDataMapper()
line_mapper.SetInputConnection(line.GetOutputPort())
line_actor = vtkActor()
line_actor.SetMapper(line_mapper)

renderer = vtkRenderer()
renderer.AddActor(actor)
renderer.AddActor(line_actor)
renderer.GetActiveCamera().SetPosition(0, -3, 12)
renderer.GetActiveCamera().SetFocalPoint(0, 0, 0)
window = vtkRenderWindow()
window.SetSize(400, 300)
window.AddRenderer(renderer)

samples = 16
for i in range(samples):
    t = 8.0 * i / samples  # the closed path ends one unit after its last key
    (x, y, z), angle, axis = path.pose(t)
    print("pose", t, x, y, z, angle, *axis)
    bend.SetAmplitude(i % 2)
    pose.Identity()
    pose.Translate(x, y, z)
    pose.RotateWXYZ(math.degrees(angle), axis)
    window.Render()

if len(sys.argv) > 1:
    grab = vtkWindowToImageFilter()
    grab.SetInput(window)
    writer = vtkPNGWriter()
    writer.SetInputConnection(grab.GetOutputPort())
    writer.SetFileName(sys.argv[1])
    writer.Write()
