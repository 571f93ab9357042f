"""The motion library from Python, through the staged package "pelagrin".

Run with the package on PYTHONPATH:
    PYTHONPATH=STAGE/lib/python3/dist-packages python3 -m unittest test_pelagrin
"""
import math
import unittest

from vtkmodules.vtkCommonCore import (reference, vtkCollection, vtkDoubleArray, vtkFloatArray,
                                      vtkIntArray, vtkObject, vtkOutputWindow, vtkPoints,
                                      vtkStringOutputWindow)
from vtkmodules.vtkCommonDataModel import vtkPolyData
from vtkmodules.vtkFiltersGeneral import vtkTransformPolyDataFilter

import pelagrin
from pelagrin import vtkKochanekRotationSpline, vtkShapeTransform, vtkTrajectory

# The figure eight that pelagrin-eight swims: time, x, y, angle about +z.
EIGHT = [(0, -2, -2, 0.0), (1, 0, 0, 1.570795), (2, 2, 2, 0.0), (3, 4, 0, -1.570795),
         (4, 2, -2, -3.141592), (5, 0, 0, -4.712388), (6, -2, 2, -3.141592), (7, -4, 0, -1.570795)]


def pose(trajectory, t):
    x, y, z, angle = (reference(0.0) for _ in range(4))
    axis = [0.0, 0.0, 0.0]
    trajectory.Evaluate(t, x, y, z, angle, axis)
    return (float(x), float(y), float(z), float(angle), *axis)


def floats(*values):
    array = vtkFloatArray()
    for value in values:
        array.InsertNextValue(value)
    return array


def ints(*values):
    array = vtkIntArray()
    for value in values:
        array.InsertNextValue(value)
    return array


def points(*coordinates):
    result = vtkPoints()
    for p in coordinates:
        result.InsertNextPoint(*p)
    return result


class ErrorsCaught:
    """VTK's error output collected in a string while the block runs."""

    def __enter__(self):
        self.previous = vtkOutputWindow.GetInstance()
        self.window = vtkStringOutputWindow()
        vtkOutputWindow.SetInstance(self.window)
        return self

    def __exit__(self, *exc):
        vtkOutputWindow.SetInstance(self.previous)
        self.text = self.window.GetOutput()


class TrajectoryTest(unittest.TestCase):
    def test_the_package_trajectory_is_a_full_class_under_its_own_name(self):
        trajectory = vtkTrajectory()
        self.assertIs(pelagrin.vtkTrajectory, pelagrin.vtkTypedTrajectory)
        self.assertEqual(trajectory.GetClassName(), "vtkTypedTrajectory")
        self.assertTrue(trajectory.IsA("vtkTrajectory"))
        self.assertTrue(trajectory.IsA("vtkObject"))
        self.assertIsInstance(trajectory, vtkObject)
        # Handed to VTK and given back, it keeps its class and its methods.
        collection = vtkCollection()
        collection.AddItem(trajectory)
        back = collection.GetItemAsObject(0)
        self.assertIsInstance(back, vtkTrajectory)
        self.assertIs(back, trajectory)
        self.assertEqual(back.GetNumberOfKeyFrames(), 0)
        self.assertIsInstance(trajectory.NewInstance(), vtkTrajectory)

    def test_the_eight_returns_its_keyframes(self):
        trajectory = vtkTrajectory()
        for t, x, y, angle in EIGHT:
            trajectory.AddKeyFrame(t, x, y, 0.0, angle, 0.0, 0.0, 1.0)
        trajectory.ClosedOn()
        self.assertEqual(trajectory.GetNumberOfKeyFrames(), 8)
        self.assertEqual(trajectory.GetClosed(), 1)
        for t, x, y, angle in EIGHT:
            got = pose(trajectory, t)
            self.assertEqual(got[:3], (x, y, 0.0))
            # Angle and axis come back normalised: -pi/2 about +z is pi/2 about -z.
            signed = got[3] * got[6]
            self.assertAlmostEqual(math.remainder(signed - angle, 2 * math.pi), 0.0, places=5)
        # The closed path is back at its start one time unit after the last key.
        self.assertEqual(pose(trajectory, 8.0)[:3], (-2.0, -2.0, 0.0))

    def test_without_keyframes_the_library_answers_and_reports(self):
        with ErrorsCaught() as errors:
            got = pose(vtkTrajectory(), 0.5)
        self.assertEqual(got, (0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0))
        self.assertIn("Cannot evaluate a spline with less than 2 points. Number of points is: 0",
                      errors.text)

    def test_wrong_argument_types_raise_type_error(self):
        trajectory = vtkTrajectory()
        x, y, z, angle = (reference(0.0) for _ in range(4))
        calls = [
            lambda: trajectory.AddKeyFrame("0", 0, 0, 0, 0, 0, 0, 1),
            lambda: trajectory.AddKeyFrame(0, 0, 0, 0, 0, None, 0, 1),
            lambda: trajectory.Evaluate("a", x, y, z, angle, [0.0, 0.0, 0.0]),
            lambda: trajectory.Evaluate(0.5, 1.0, y, z, angle, [0.0, 0.0, 0.0]),
            lambda: trajectory.SetClosed("yes"),
            lambda: vtkKochanekRotationSpline().AddAngleAxisPoint(0, "right", 0, 0, 1),
            lambda: vtkShapeTransform().SetAmplitude([1.0]),
        ]
        for call in calls:
            with self.assertRaises(TypeError):
                call()


class RotationSplineTest(unittest.TestCase):
    def test_angle_and_axis_in_and_out_agree_with_the_trajectory(self):
        spline = vtkKochanekRotationSpline()
        trajectory = vtkTrajectory()
        for t, x, y, angle in EIGHT:
            self.assertGreaterEqual(spline.AddAngleAxisPoint(t, angle, 0.0, 0.0, 1.0), 0)
            trajectory.AddKeyFrame(t, x, y, 0.0, angle, 0.0, 0.0, 1.0)
        spline.ClosedOn()
        trajectory.ClosedOn()
        for i in range(81):
            t = i / 10.0
            angle = reference(0.0)
            axis = [0.0, 0.0, 0.0]
            spline.EvaluateAngleAxis(t, angle, axis)
            self.assertEqual((float(angle), *axis), pose(trajectory, t)[3:])

    def test_settings_change_the_rotation(self):
        spline = vtkKochanekRotationSpline()
        for t, _, _, angle in EIGHT:
            spline.AddAngleAxisPoint(t, angle, 0.0, 0.0, 1.0)
        angle = reference(0.0)
        axis = [0.0, 0.0, 0.0]
        spline.EvaluateAngleAxis(0.5, angle, axis)
        before = float(angle)
        spline.SetDefaultTension(1.0)
        self.assertEqual(spline.GetDefaultTension(), 1.0)
        spline.EvaluateAngleAxis(0.5, angle, axis)
        self.assertNotAlmostEqual(float(angle), before, places=4)

    def test_one_key_reports_and_answers_the_identity(self):
        spline = vtkKochanekRotationSpline()
        spline.AddAngleAxisPoint(0.0, 1.0, 0.0, 0.0, 1.0)
        angle = reference(5.0)
        axis = [0.0, 0.0, 0.0]
        with ErrorsCaught() as errors:
            spline.EvaluateAngleAxis(0.0, angle, axis)
        self.assertEqual((float(angle), *axis), (0.0, 1.0, 0.0, 0.0))
        self.assertIn("Number of points is: 1", errors.text)


class ShapeTransformTest(unittest.TestCase):
    def bend(self, transform, *coordinates):
        polydata = vtkPolyData()
        polydata.SetPoints(points(*coordinates))
        bent = vtkTransformPolyDataFilter()
        bent.SetInputData(polydata)
        bent.SetTransform(transform)
        bent.Update()
        out = bent.GetOutput()
        return [out.GetPoint(i) for i in range(out.GetNumberOfPoints())]

    def configured(self):
        """One control point at the origin, radius 2, pushing x by 4 plus the constant 0.5."""
        transform = vtkShapeTransform()
        ok = transform.SetDeformationData(2.0, points((0, 0, 0)), floats(4, 0.5, 0, 0, 0),
                                          floats(0, 0, 0, 0, 0), floats(0, 0, 0, 0, 0), ints(0))
        self.assertEqual(ok, 1)
        return transform

    def test_bends_in_a_python_filter_as_in_cxx(self):
        transform = self.configured()
        transform.SetAmplitude(1.0)
        self.assertEqual(transform.GetClassName(), "vtkShapeTransform")
        self.assertTrue(transform.IsA("vtkAbstractTransform"))
        # (1, 0, 0) is 1 from the control point: weight 1/4, displacement 1.5.
        self.assertEqual(self.bend(transform, (1, 0, 0), (3, 0, 0)), [(-0.5, 0, 0), (3, 0, 0)])
        # A new amplitude rescales the same displacement.
        transform.SetAmplitude(0.5)
        self.assertEqual(self.bend(transform, (1, 0, 0), (3, 0, 0)), [(0.25, 0, 0), (3, 0, 0)])

    def test_keeps_copies_of_the_arrays(self):
        coefficients = floats(4, 0.5, 0, 0, 0)
        control = points((0, 0, 0))
        transform = vtkShapeTransform()
        transform.SetDeformationData(2.0, control, coefficients, floats(0, 0, 0, 0, 0),
                                     floats(0, 0, 0, 0, 0), ints(0))
        coefficients.SetValue(0, 100.0)
        control.SetPoint(0, 50, 50, 50)
        del coefficients, control
        transform.SetAmplitude(1.0)
        self.assertEqual(self.bend(transform, (1, 0, 0)), [(-0.5, 0, 0)])

    def test_data_that_does_not_fit_is_refused(self):
        zeros = floats(0, 0, 0, 0, 0)
        cases = {
            "radius": (0.0, points((0, 0, 0)), zeros, zeros, zeros, ints(0)),
            "rows": (2.0, points((0, 0, 0)), floats(1, 2, 3), zeros, zeros, ints(0)),
            "index": (2.0, points((0, 0, 0)), zeros, zeros, zeros, ints(1)),
            "finite": (2.0, points((0, 0, 0)), floats(math.nan, 0, 0, 0, 0), zeros, zeros, ints(0)),
        }
        for name, arguments in cases.items():
            with self.subTest(name):
                transform = vtkShapeTransform()
                transform.SetAmplitude(1.0)
                with ErrorsCaught() as errors:
                    self.assertEqual(transform.SetDeformationData(*arguments), 0)
                self.assertIn("Cannot use the deformation data", errors.text)
                # Still unconfigured: points pass through.
                self.assertEqual(self.bend(transform, (1, 0, 0)), [(1, 0, 0)])

    def test_wrong_array_types_raise_type_error(self):
        doubles = vtkDoubleArray()
        with self.assertRaises(TypeError):
            vtkShapeTransform().SetDeformationData(2.0, points((0, 0, 0)), doubles, doubles,
                                                   doubles, ints(0))
        with self.assertRaises(TypeError):
            vtkShapeTransform().SetDeformationData(2.0, [0, 0, 0], floats(), floats(), floats(),
                                                   ints(0))


if __name__ == "__main__":
    unittest.main()
