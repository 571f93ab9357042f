/*=========================================================================

  Program:   Motion library
  Module:    vtkShapeTransform.h

=========================================================================*/
/**
 * @class   vtkShapeTransform
 * @brief   bends a point set with compactly supported radial basis functions
 *
 * vtkShapeTransform moves every point p to p - Amplitude * d(p), where the
 * displacement d is a sum of radial basis functions centred on control
 * points plus an affine term. A control point c within the support radius R
 * of p contributes (1 - |c - p| / R)^2 times its coefficient row; the affine
 * term (constant row N, then rows N+1 to N+3 times x, y and z of p) is added
 * only where at least one control point lies within R.
 *
 * The first pass after SetDeformationData() evaluates d once per input point
 * and caches it in single precision; every later pass only rescales the
 * cached displacements, which makes animating the amplitude one multiply and
 * one subtract per coordinate. The cache serves only the input it was
 * computed for: another points object, or the same one modified since (its
 * modification time has moved on), makes the pass compute it again.
 *
 * The deformation data (control points, coefficient arrays, index array and
 * locator) are borrowed: the caller keeps them alive while the transform can
 * run. The form of SetDeformationData() that takes VTK arrays (the one VTK's
 * wrappers can call) checks the data and keeps copies instead. Before
 * SetDeformationData() the transform passes points through unchanged.
 * Normals and vectors are copied, neither bent nor turned.
 *
 * The bend cannot be inverted. GetInverse() gives a new, unconfigured
 * vtkShapeTransform, which passes every point through unchanged; that is
 * all the inverse does. There is no single-point form either: the
 * single-point entry points (TransformPoint and the derivative) pass the
 * point through, with the identity as derivative. Bend point sets through
 * the point-set operations, as vtkTransformPolyDataFilter does.
 */

#ifndef vtkShapeTransform_h
#define vtkShapeTransform_h

#include "PelagrinMotionModule.h" // for export macro

#include "vtkAbstractTransform.h"
#include "vtkWeakPointer.h" // for the input the cache was computed for

class vtkFloatArray;
class vtkIdList;
class vtkIntArray;
class vtkPointLocator;
class vtkPoints;
class vtkPolyData;

class PELAGRINMOTION_EXPORT vtkShapeTransform : public vtkAbstractTransform
{
public:
  static vtkShapeTransform* New();
  vtkTypeMacro(vtkShapeTransform, vtkAbstractTransform);

  /**
   * Configure the deformation: support radius, control points, the x, y and
   * z coefficient arrays (N + 4 entries each for N control points), the
   * coefficient row of each control point (N entries) and a locator already
   * built over the control points. All are borrowed. The next pass computes
   * the displacements again. Does not call Modified().
   */
  void SetDeformationData(float radius, vtkPoints* controlPoints, float* coefficientsX,
    float* coefficientsY, float* coefficientsZ, int* coefficientIndex, vtkPointLocator* locator);

  /**
   * The same configuration from VTK arrays, the form that VTK's wrappers can
   * call: support radius, control points, the x, y and z coefficients
   * (single-component float arrays of N + 4 values for N control points) and
   * the coefficient row of each control point (a single-component int array
   * of N values from 0 to N - 1). Unlike the form above, nothing is
   * borrowed: the transform keeps copies of the arrays and builds its own
   * locator, so the caller may change or release them afterwards. Data that
   * does not fit together (a radius that is not positive and finite, wrong
   * counts, rows out of range, values that are not finite) is reported as an
   * error and leaves the transform as it was; returns 1 when configured, 0
   * otherwise. Does not call Modified().
   */
  int SetDeformationData(float radius, vtkPoints* controlPoints, vtkFloatArray* coefficientsX,
    vtkFloatArray* coefficientsY, vtkFloatArray* coefficientsZ, vtkIntArray* coefficientIndex);

  /**
   * Build a point locator over control points as the transform queries it:
   * locatorData (a new, empty data set) is given the control points and
   * becomes the locator's data set. VTK's point locator cannot be built over
   * no points, so an empty set leaves it unbuilt; the transform never asks
   * it then. Both forms of SetDeformationData() rely on a locator built
   * this way.
   */
  static void BuildLocator(
    vtkPoints* controlPoints, vtkPolyData* locatorData, vtkPointLocator* locator);

  /**
   * Scale of the displacement; 0 (the initial value) leaves every point
   * where it is. Calls Modified() on every call, so that a filter using the
   * transform executes again.
   */
  void SetAmplitude(float amplitude);
  float GetAmplitude() { return this->Amplitude; }

  /**
   * Append the bent input points to outPts, in input order.
   */
  void TransformPoints(vtkPoints* inPts, vtkPoints* outPts) override;

  /**
   * Points as TransformPoints(); normals and vectors (including the
   * optional vector arrays) are copied unchanged.
   */
  void TransformPointsNormalsVectors(vtkPoints* inPts, vtkPoints* outPts, vtkDataArray* inNms,
    vtkDataArray* outNms, vtkDataArray* inVrs, vtkDataArray* outVrs, int nOptionalVectors = 0,
    vtkDataArray** inVrsArr = nullptr, vtkDataArray** outVrsArr = nullptr) override;

  /**
   * The bend has no inverse: does nothing.
   */
  void Inverse() override;

  ///@{
  /**
   * No single-point form: the point passes through unchanged, and the
   * derivative is the identity.
   */
  void InternalTransformPoint(const float in[3], float out[3]) override;
  void InternalTransformPoint(const double in[3], double out[3]) override;
  void InternalTransformDerivative(
    const float in[3], float out[3], float derivative[3][3]) override;
  void InternalTransformDerivative(
    const double in[3], double out[3], double derivative[3][3]) override;
  ///@}

  /**
   * A new, unconfigured vtkShapeTransform, which passes points through. VTK
   * builds GetInverse() from it.
   */
  vtkAbstractTransform* MakeTransform() override;

protected:
  vtkShapeTransform();
  ~vtkShapeTransform() override;

  void ComputeDisplacements(vtkPoints* inPts, vtkPoints* outPts, vtkIdType outStart);
  void ComputeDisplacement(const float p[3], double d[3]);
  void ApplyCachedDisplacements(vtkPoints* inPts, vtkPoints* outPts, vtkIdType outStart);

  float Radius = 0.0f;
  vtkPoints* ControlPoints = nullptr;
  vtkPoints* Displacements;
  bool DisplacementsCached = false;
  bool Configured = false;
  float* CoefficientsX = nullptr;
  float* CoefficientsY = nullptr;
  float* CoefficientsZ = nullptr;
  int* CoefficientIndex = nullptr;
  vtkPointLocator* Locator = nullptr;
  // The programs run the pipeline before the first frame sets an amplitude;
  // zero shows the shape unbent until then.
  float Amplitude = 0.0f;
  vtkIdList* NeighbourIds;

  // Copies of the data given as VTK arrays, with their locator; null when
  // the transform was configured with borrowed data or not at all.
  struct OwnedDeformationData;
  OwnedDeformationData* OwnedData = nullptr;

  // The input points the cache was computed for, and their modification
  // time then.
  vtkWeakPointer<vtkPoints> CachedInput;
  vtkMTimeType CachedInputTime = 0;

private:
  vtkShapeTransform(const vtkShapeTransform&) = delete;
  void operator=(const vtkShapeTransform&) = delete;
};

#endif
