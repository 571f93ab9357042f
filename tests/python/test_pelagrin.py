"""The motion library from Python, through the staged package "pelagrin".

Run with the package on PYTHONPATH:
    PYTHONPATH=STAGE/lib/python3/dist-packages python3 -m unittest test_pelagrin
"""
import math
import unittest

from vtkmodules.vtkCommonCore import (VTK_DOUBLE, VTK_FLOAT, reference, vtkCollection, vtkDoubleArray, vtkFloatArray,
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
        self.assertTrue(issubclass(pelagrin.vtkTrajectory, pelagrin.vtkTypedTrajectory))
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
        # One made on the C++ side is the wrapped class, with VTK's methods.
        self.assertIsInstance(trajectory.NewInstance(), pelagrin.vtkTypedTrajectory)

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


class WithoutNumPy:
    """The package as where NumPy is not installed, while the block runs."""

    def __enter__(self):
        self.numpy = pelagrin.numpy
        pelagrin.numpy = None

    def __exit__(self, *exc):
        pelagrin.numpy = self.numpy


def eight():
    trajectory = vtkTrajectory()
    for t, x, y, angle in EIGHT:
        trajectory.AddKeyFrame(t, x, y, 0.0, angle, 0.0, 0.0, 1.0)
    trajectory.ClosedOn()
    return trajectory


def rows(array):
    """A VTK array's or a NumPy array's rows as tuples of Python floats."""
    if isinstance(array, vtkDoubleArray):
        return [array.GetTuple(i) for i in range(array.GetNumberOfTuples())]
    return [tuple(float(v) for v in row) for row in array]


class PosesTest(unittest.TestCase):
    # Times inside the path, on its keys, past its end and before its start
    # (where the splines clamp), and halfway between two floats' worth.
    TIMES = [0.0, 0.1, 0.5, 1.0, 2.75, 3.3333333, 6.999, 7.5, 8.0, 9.25, -1.0]

    def test_pose_is_evaluate_as_a_tuple(self):
        trajectory = eight()
        for t in self.TIMES:
            (x, y, z), angle, axis = trajectory.pose(t)
            self.assertEqual((x, y, z, angle, *axis), pose(trajectory, t))

    def test_poses_are_evaluate_to_the_float_from_every_kind_of_times(self):
        trajectory = eight()
        expected = [pose(trajectory, t) for t in self.TIMES]
        times_vtk = vtkDoubleArray()
        for t in self.TIMES:
            times_vtk.InsertNextValue(t)
        kinds = {"list": self.TIMES, "tuple": tuple(self.TIMES), "vtk": times_vtk,
                 "generator": (t for t in self.TIMES)}
        if pelagrin.numpy is not None:
            kinds["numpy float32"] = pelagrin.numpy.array(self.TIMES, dtype="float32")
            kinds["numpy strided"] = pelagrin.numpy.repeat(self.TIMES, 2)[::2]
        for without_numpy in (False, True):
            for name, times in kinds.items():
                if without_numpy and name.startswith("numpy"):
                    continue
                with self.subTest(name, without_numpy=without_numpy):
                    if name == "generator":
                        times = (t for t in self.TIMES)
                    if without_numpy:
                        with WithoutNumPy():
                            got = trajectory.poses(times)
                        self.assertIsInstance(got.positions, vtkDoubleArray)
                    else:
                        got = trajectory.poses(times)
                    self.assertEqual(
                        [p + r for p, r in zip(rows(got.positions), rows(got.rotations))],
                        expected)
                    vtk = trajectory.poses(self.TIMES, vtk=True)
                    self.assertEqual((vtk.positions.GetNumberOfComponents(),
                                      vtk.rotations.GetNumberOfComponents()), (3, 4))

    @unittest.skipIf(pelagrin.numpy is None, "NumPy is not installed")
    def test_poses_give_numpy_arrays_that_outlive_everything_else(self):
        times = pelagrin.numpy.linspace(0.0, 8.0, 1001)
        positions, rotations = eight().poses(times)
        del times
        self.assertEqual((positions.shape, rotations.shape), ((1001, 3), (1001, 4)))
        self.assertEqual(tuple(positions[0]), (-2.0, -2.0, 0.0))
        self.assertEqual(tuple(positions[-1]), (-2.0, -2.0, 0.0))

    def test_no_times_no_poses(self):
        positions, rotations = eight().poses([])
        self.assertEqual((len(rows(positions)), len(rows(rotations))), (0, 0))

    def test_times_that_are_not_numbers_raise(self):
        with self.assertRaises((TypeError, ValueError)):
            eight().poses(["soon"])


class BendTest(unittest.TestCase):
    POINTS = [(1, 0, 0), (3, 0, 0), (0.5, 0.25, -1)]

    def test_bend_is_transform_points_from_every_kind_of_points(self):
        transform = ShapeTransformTest.configured(self)
        transform.SetAmplitude(0.75)

        # As TransformPoints bends points of floats, and of doubles (sequences
        # and NumPy arrays, whose numbers are taken as doubles).
        def transformed(data_type):
            given, bent = vtkPoints(), vtkPoints()
            given.SetDataType(data_type)
            bent.SetDataType(data_type)
            for p in self.POINTS:
                given.InsertNextPoint(*p)
            transform.TransformPoints(given, bent)
            return [bent.GetPoint(i) for i in range(len(self.POINTS))]

        in_floats, in_doubles = transformed(VTK_FLOAT), transformed(VTK_DOUBLE)
        self.assertNotEqual(in_floats, in_doubles)  # the cases tell them apart
        # Each bend on points of its own: the transform rescales what it
        # computed for the same points before, which may differ in the last
        # bit.
        kinds = {"list": (lambda: list(self.POINTS), in_doubles),
                 "vtkPoints": (lambda: points(*self.POINTS), in_floats),
                 "generator": (lambda: (p for p in self.POINTS), in_doubles)}
        if pelagrin.numpy is not None:
            kinds["numpy"] = (lambda: pelagrin.numpy.array(self.POINTS), in_doubles)
            kinds["numpy float32"] = (
                lambda: pelagrin.numpy.array(self.POINTS, dtype="float32"), in_doubles)
        for without_numpy in (False, True):
            for name, (given, expected) in kinds.items():
                if without_numpy and name.startswith("numpy"):
                    continue
                with self.subTest(name, without_numpy=without_numpy):
                    if without_numpy:
                        with WithoutNumPy():
                            bent = transform.bend(given())
                    else:
                        bent = transform.bend(given(), vtk=True)
                        if pelagrin.numpy is not None:
                            self.assertEqual(rows(transform.bend(given())), expected)
                    self.assertIsInstance(bent, vtkPoints)
                    self.assertEqual([bent.GetPoint(i) for i in range(bent.GetNumberOfPoints())],
                                     expected)

if __name__ == "__main__":
    unittest.main()
