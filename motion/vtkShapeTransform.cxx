/*=========================================================================

  Program:   Motion library
  Module:    vtkShapeTransform.cxx

=========================================================================*/
#include "vtkShapeTransform.h"

#include "vtkDataArray.h"
#include "vtkFloatArray.h"
#include "vtkIdList.h"
#include "vtkIntArray.h"
#include "vtkMath.h"
#include "vtkObjectFactory.h"
#include "vtkPointLocator.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkSmartPointer.h"

#include <cmath>
#include <memory>
#include <string>

// New() first asks the object factory for an override and only otherwise constructs a
// vtkShapeTransform directly.
vtkObjectFactoryNewMacro(vtkShapeTransform);

// Deep copies made by the array-taking SetDeformationData. The raw coefficient and index pointers
// handed to the pointer-taking overload point into these arrays, so the copies must stay alive
// while those pointers are in use.
struct vtkShapeTransform::OwnedDeformationData
{
  vtkSmartPointer<vtkPoints> ControlPoints = vtkSmartPointer<vtkPoints>::New();
  // Left empty by the member initialisers and filled one axis at a time by SetDeformationData.
  vtkSmartPointer<vtkFloatArray> Coefficients[3];
  vtkSmartPointer<vtkIntArray> CoefficientIndex = vtkSmartPointer<vtkIntArray>::New();
  vtkSmartPointer<vtkPolyData> LocatorData = vtkSmartPointer<vtkPolyData>::New();
  vtkSmartPointer<vtkPointLocator> Locator = vtkSmartPointer<vtkPointLocator>::New();
};

namespace
{
// out = p - amplitude * d over count floats. The restrict qualifiers let the
// compiler vectorise the loop without runtime overlap checks.
void SubtractScaled(const float* __restrict p, const float* __restrict d, float amplitude,
  float* __restrict out, vtkIdType count)
{
  // count is in floats, three per point, so n points pass 3 * n.
  for (vtkIdType k = 0; k < count; ++k)
  {
    out[k] = p[k] - amplitude * d[k];
  }
}

// Make room for n more points at the end of points, keeping those already
// there. SetNumberOfPoints alone would discard them.
void GrowBy(vtkPoints* points, vtkIdType n)
{
  const vtkIdType start = points->GetNumberOfPoints();
  if (start == 0)
  {
    // An empty vtkPoints can simply be resized to n.
    points->SetNumberOfPoints(n);
  }
  else if (n > 0)
  {
    // Inserting at the last new index grows the array up to that index and keeps the earlier
    // points. With start 5 and n 3, the insert at index 7 creates slots 5 to 7, which the caller
    // then overwrites.
    points->InsertPoint(start + n - 1, 0.0, 0.0, 0.0);
  }
}

void CopyIfPresent(vtkDataArray* from, vtkDataArray* to)
{
  if (from && to)
  {
    // DeepCopy replaces the whole of to, including its size and component count, with the contents
    // of from.
    to->DeepCopy(from);
  }
}
}

//------------------------------------------------------------------------------
vtkShapeTransform::vtkShapeTransform()
{
  this->Displacements = vtkPoints::New();
  this->NeighbourIds = vtkIdList::New();
  // Pre-sizes the id list that every ComputeDisplacement query refills.
  this->NeighbourIds->Allocate(300, 0);
}

//------------------------------------------------------------------------------
vtkShapeTransform::~vtkShapeTransform()
{
  this->NeighbourIds->Delete();
  this->Displacements->Delete();
  // Holds either null or the copies from the last successful array-taking SetDeformationData;
  // deleting null does nothing.
  delete this->OwnedData;
}

//------------------------------------------------------------------------------
void vtkShapeTransform::SetDeformationData(float radius, vtkPoints* controlPoints,
  float* coefficientsX, float* coefficientsY, float* coefficientsZ, int* coefficientIndex,
  vtkPointLocator* locator)
{
  // Pointers are stored without copying or checking, so the caller keeps them valid and sized for
  // as long as this transform uses them.
  this->Radius = radius;
  this->ControlPoints = controlPoints;
  this->CoefficientsX = coefficientsX;
  this->CoefficientsY = coefficientsY;
  this->CoefficientsZ = coefficientsZ;
  this->CoefficientIndex = coefficientIndex;
  this->Locator = locator;
  this->Configured = true;
  // A fresh, empty Displacements array together with the cleared flag ensures that displacements
  // computed from the old data are never reapplied.
  this->DisplacementsCached = false;
  this->Displacements->Delete();
  this->Displacements = vtkPoints::New();
}

namespace
{
// Why a coefficient array cannot serve as N + 4 coefficients; empty if it can.
std::string CoefficientProblem(const char* name, vtkFloatArray* array, vtkIdType rows)
{
  // N + 4 rows: rows 0 to N-1 are per-control-point weights, and the last four hold the affine
  // constant and the x, y and z factors read in ComputeDisplacement.
  if (!array || array->GetNumberOfComponents() != 1 || array->GetNumberOfTuples() != rows)
  {
    return std::string("the ") + name + " coefficients must be " + std::to_string(rows) +
      " single values (N + 4 for N control points)";
  }
  for (vtkIdType i = 0; i < rows; ++i)
  {
    if (!std::isfinite(array->GetValue(i)))
    {
      return std::string("the ") + name + " coefficient " + std::to_string(i) + " is not finite";
    }
  }
  return std::string();
}

std::string DeformationDataProblem(float radius, vtkPoints* controlPoints, vtkFloatArray* x,
  vtkFloatArray* y, vtkFloatArray* z, vtkIntArray* index)
{
  // The negated comparison also rejects NaN, since NaN > 0 is false; isfinite rejects infinity.
  if (!(radius > 0.0f) || !std::isfinite(radius))
  {
    return "the support radius must be a positive finite number";
  }
  if (!controlPoints)
  {
    return "there are no control points";
  }
  const vtkIdType n = controlPoints->GetNumberOfPoints();
  for (vtkIdType i = 0; i < n; ++i)
  {
    // GetPoint returns a pointer into vtkPoints' internal buffer, read at once before the next
    // call.
    const double* p = controlPoints->GetPoint(i);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
    {
      return "control point " + std::to_string(i) + " is not finite";
    }
  }
  // The axes are checked in x, y, z order and only the first problem found is reported.
  for (const std::string& problem : { CoefficientProblem("x", x, n + 4),
         CoefficientProblem("y", y, n + 4), CoefficientProblem("z", z, n + 4) })
  {
    if (!problem.empty())
    {
      return problem;
    }
  }
  if (!index || index->GetNumberOfComponents() != 1 || index->GetNumberOfTuples() != n)
  {
    return "the coefficient index must hold one row number per control point (" +
      std::to_string(n) + ")";
  }
  for (vtkIdType i = 0; i < n; ++i)
  {
    // Each entry must name a weight row, never one of the four affine rows.
    if (index->GetValue(i) < 0 || index->GetValue(i) >= n)
    {
      return "coefficient index entry " + std::to_string(i) + " is not a row from 0 to " +
        std::to_string(n - 1);
    }
  }
  return std::string();
}
}

//------------------------------------------------------------------------------
int vtkShapeTransform::SetDeformationData(float radius, vtkPoints* controlPoints,
  vtkFloatArray* coefficientsX, vtkFloatArray* coefficientsY, vtkFloatArray* coefficientsZ,
  vtkIntArray* coefficientIndex)
{
  // Validation runs before any state changes, so on failure the previous deformation data stay in
  // use and 0 is returned.
  const std::string problem = DeformationDataProblem(
    radius, controlPoints, coefficientsX, coefficientsY, coefficientsZ, coefficientIndex);
  if (!problem.empty())
  {
    vtkErrorMacro("Cannot use the deformation data: " << problem << ".");
    return 0;
  }
  // The new copies stay in the unique_ptr until they are handed over to OwnedData.
  auto owned = std::unique_ptr<OwnedDeformationData>(new OwnedDeformationData);
  // Deep copies let the caller change or free its own arrays afterwards without affecting this
  // transform.
  owned->ControlPoints->DeepCopy(controlPoints);
  vtkFloatArray* given[3] = { coefficientsX, coefficientsY, coefficientsZ };
  for (int axis = 0; axis < 3; ++axis)
  {
    owned->Coefficients[axis] = vtkSmartPointer<vtkFloatArray>::New();
    owned->Coefficients[axis]->DeepCopy(given[axis]);
  }
  owned->CoefficientIndex->DeepCopy(coefficientIndex);
  // The locator is built over the copied points, so the neighbour ids it returns match rows of the
  // copied index and points.
  vtkShapeTransform::BuildLocator(owned->ControlPoints, owned->LocatorData, owned->Locator);

  // Passes pointers into the new copies to the raw overload, which also marks the transform
  // configured and drops the displacement cache.
  this->SetDeformationData(radius, owned->ControlPoints, owned->Coefficients[0]->GetPointer(0),
    owned->Coefficients[1]->GetPointer(0), owned->Coefficients[2]->GetPointer(0),
    owned->CoefficientIndex->GetPointer(0), owned->Locator);
  // The previous copies are no longer read.
  delete this->OwnedData;
  // Ownership passes to this object; the destructor or the next successful call frees the copies.
  this->OwnedData = owned.release();
  return 1;
}

//------------------------------------------------------------------------------
void vtkShapeTransform::BuildLocator(
  vtkPoints* controlPoints, vtkPolyData* locatorData, vtkPointLocator* locator)
{
  // The polydata only wraps the control points for the locator; it has no cells.
  locatorData->SetPoints(controlPoints);
  // Initialize discards any search structure built over earlier points.
  locator->Initialize();
  locator->SetDataSet(locatorData);
  // Building over an empty point set is skipped.
  if (controlPoints->GetNumberOfPoints() > 0)
  {
    locator->BuildLocator();
  }
}

//------------------------------------------------------------------------------
void vtkShapeTransform::SetAmplitude(float amplitude)
{
  // The cache stores displacements that do not depend on the amplitude, since the output is p -
  // amplitude * d. So a new amplitude only changes the final scaling, and the cache still applies.
  this->Amplitude = amplitude;
  this->Modified();
}

//------------------------------------------------------------------------------
void vtkShapeTransform::TransformPoints(vtkPoints* inPts, vtkPoints* outPts)
{
  const vtkIdType n = inPts->GetNumberOfPoints();
  this->Update();

  // Transformed points are appended after those already in outPts rather than replacing them.
  const vtkIdType outStart = outPts->GetNumberOfPoints();
  if (!this->Configured)
  {
    // An unconfigured transform appends the input points unchanged.
    outPts->InsertPoints(outStart, n, 0, inPts);
    return;
  }

  // The cache is read by point index: it serves only the points it was
  // computed for, unchanged since.
  GrowBy(outPts, n);
  // All four conditions must hold: a cache exists, its size matches, the points object is the
  // same, and its modification time is the same as when the cache was filled.
  if (this->DisplacementsCached && this->Displacements->GetNumberOfPoints() == n &&
    this->CachedInput == inPts && this->CachedInputTime == inPts->GetMTime())
  {
    this->ApplyCachedDisplacements(inPts, outPts, outStart);
  }
  else
  {
    this->ComputeDisplacements(inPts, outPts, outStart);
  }
  // Marks the output changed; the fast path writes through raw pointers, which does not do this by
  // itself.
  outPts->Modified();
}

//------------------------------------------------------------------------------
void vtkShapeTransform::ApplyCachedDisplacements(
  vtkPoints* inPts, vtkPoints* outPts, vtkIdType outStart)
{
  const vtkIdType n = inPts->GetNumberOfPoints();
  if (n == 0)
  {
    return;
  }
  // FastDownCast yields null unless the array really is a vtkFloatArray; any null falls through to
  // the per-point loop.
  vtkFloatArray* in = vtkFloatArray::FastDownCast(inPts->GetData());
  vtkFloatArray* out = vtkFloatArray::FastDownCast(outPts->GetData());
  vtkFloatArray* cache = vtkFloatArray::FastDownCast(this->Displacements->GetData());
  if (in && out && cache)
  {
    // The output is written from float offset 3 * outStart, the room GrowBy made. With outStart
    // 10, writing starts at float 30.
    SubtractScaled(in->GetPointer(0), cache->GetPointer(0), this->Amplitude,
      out->GetPointer(3 * outStart), 3 * n);
    return;
  }

  // Other point precisions: the same single-precision arithmetic, one point
  // at a time.
  for (vtkIdType i = 0; i < n; ++i)
  {
    double p[3];
    double d[3];
    inPts->GetPoint(i, p);
    this->Displacements->GetPoint(i, d);
    float q[3];
    for (int k = 0; k < 3; ++k)
    {
      q[k] = static_cast<float>(p[k]) - this->Amplitude * static_cast<float>(d[k]);
    }
    outPts->SetPoint(outStart + i, q);
  }
}

//------------------------------------------------------------------------------
void vtkShapeTransform::ComputeDisplacements(
  vtkPoints* inPts, vtkPoints* outPts, vtkIdType outStart)
{
  const vtkIdType n = inPts->GetNumberOfPoints();
  // Resizes the cache to one displacement per input point; its old contents are overwritten below.
  this->Displacements->SetNumberOfPoints(n);
  for (vtkIdType i = 0; i < n; ++i)
  {
    double x[3];
    inPts->GetPoint(i, x);
    // The input is rounded to float before the displacement is computed, as on the cached path.
    const float p[3] = { static_cast<float>(x[0]), static_cast<float>(x[1]),
      static_cast<float>(x[2]) };
    double d[3];
    this->ComputeDisplacement(p, d);
    this->Displacements->SetPoint(i, d);

    double q[3];
    for (int k = 0; k < 3; ++k)
    {
      q[k] = p[k] - this->Amplitude * d[k];
    }
    outPts->SetPoint(outStart + i, q);
  }
  // The input pointer and its modification time are recorded together, and TransformPoints
  // compares both before reusing the cache.
  this->DisplacementsCached = true;
  this->CachedInput = inPts;
  this->CachedInputTime = inPts->GetMTime();
}

//------------------------------------------------------------------------------
void vtkShapeTransform::ComputeDisplacement(const float p[3], double d[3])
{
  // With no neighbours or no usable data the displacement stays zero, so the point passes through
  // unmoved.
  d[0] = d[1] = d[2] = 0.0;
  const vtkIdType numControlPoints =
    this->ControlPoints ? this->ControlPoints->GetNumberOfPoints() : 0;
  // No control point lies within a radius that is not a positive finite
  // number. VTK's locator cannot be queried over an empty point set.
  if (numControlPoints == 0 || !this->Locator || !std::isfinite(this->Radius) ||
    !(this->Radius > 0.0f))
  {
    return;
  }

  const double x[3] = { p[0], p[1], p[2] };
  // NeighbourIds receives the ids of control points within Radius of x.
  this->Locator->FindPointsWithinRadius(this->Radius, x, this->NeighbourIds);
  const vtkIdType numNeighbours = this->NeighbourIds->GetNumberOfIds();
  if (numNeighbours == 0)
  {
    return;
  }

  const float* cx = this->CoefficientsX;
  const float* cy = this->CoefficientsY;
  const float* cz = this->CoefficientsZ;
  for (vtkIdType n = 0; n < numNeighbours; ++n)
  {
    const vtkIdType j = this->NeighbourIds->GetId(n);
    // Ids outside the control point range are skipped rather than read.
    if (j < 0 || j >= numControlPoints)
    {
      continue;
    }
    // The index maps control point j to its weight row k, which need not equal j.
    const int k = this->CoefficientIndex[j];
    // Only rows 0 to N-1 are basis weights; any other entry is ignored.
    if (k < 0 || k >= numControlPoints)
    {
      continue;
    }
    double c[3];
    this->ControlPoints->GetPoint(j, c);
    const double r = std::sqrt(vtkMath::Distance2BetweenPoints(c, x));
    // The weight w = (1 - r/R)^2 falls from 1 at the centre to 0 at the radius. With R = 2 and r =
    // 1, falloff is 0.5 and w is 0.25.
    const double falloff = 1.0 - r / this->Radius;
    const double w = falloff * falloff;
    d[0] += w * cx[k];
    d[1] += w * cy[k];
    d[2] += w * cz[k];
  }

  // The affine term applies only inside the support of some control point.
  const vtkIdType a = numControlPoints;
  // The affine rows follow the N weight rows. With N = 3, row 3 is the constant and rows 4 to 6
  // multiply x, y and z.
  d[0] = d[0] + cx[a] + cx[a + 1] * x[0] + cx[a + 2] * x[1] + cx[a + 3] * x[2];
  d[1] = d[1] + cy[a] + cy[a + 1] * x[0] + cy[a + 2] * x[1] + cy[a + 3] * x[2];
  d[2] = d[2] + cz[a] + cz[a + 1] * x[0] + cz[a + 2] * x[1] + cz[a + 3] * x[2];
  // Empties the list for the next query; the early return above leaves it already empty.
  this->NeighbourIds->Reset();
}

//------------------------------------------------------------------------------
void vtkShapeTransform::TransformPointsNormalsVectors(vtkPoints* inPts, vtkPoints* outPts,
  vtkDataArray* inNms, vtkDataArray* outNms, vtkDataArray* inVrs, vtkDataArray* outVrs,
  int nOptionalVectors, vtkDataArray** inVrsArr, vtkDataArray** outVrsArr)
{
  // TransformPoints calls Update() itself as well.
  this->Update();
  this->TransformPoints(inPts, outPts);

  // Normals and vectors are neither bent nor turned; copying them keeps every
  // attribute of the input in the output.
  CopyIfPresent(inNms, outNms);
  CopyIfPresent(inVrs, outVrs);
  // The optional arrays are walked only when both lists are given; null entries are skipped by
  // CopyIfPresent.
  if (inVrsArr && outVrsArr)
  {
    for (int i = 0; i < nOptionalVectors; ++i)
    {
      CopyIfPresent(inVrsArr[i], outVrsArr[i]);
    }
  }
}

//------------------------------------------------------------------------------
void vtkShapeTransform::Inverse() {}

//------------------------------------------------------------------------------
namespace
{
template <typename T>
void PassThrough(const T in[3], T out[3])
{
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
}

template <typename T>
void PassThrough(const T in[3], T out[3], T derivative[3][3])
{
  PassThrough(in, out);
  for (int i = 0; i < 3; ++i)
  {
    for (int j = 0; j < 3; ++j)
    {
      // An identity Jacobian, matching the unchanged output point.
      derivative[i][j] = i == j ? 1 : 0;
    }
  }
}
} // namespace

//------------------------------------------------------------------------------
void vtkShapeTransform::InternalTransformPoint(const float in[3], float out[3])
{
  // Single-point transforms pass through unchanged; only TransformPoints applies the deformation.
  PassThrough(in, out);
}

//------------------------------------------------------------------------------
void vtkShapeTransform::InternalTransformPoint(const double in[3], double out[3])
{
  PassThrough(in, out);
}

//------------------------------------------------------------------------------
void vtkShapeTransform::InternalTransformDerivative(
  const float in[3], float out[3], float derivative[3][3])
{
  PassThrough(in, out, derivative);
}

//------------------------------------------------------------------------------
void vtkShapeTransform::InternalTransformDerivative(
  const double in[3], double out[3], double derivative[3][3])
{
  PassThrough(in, out, derivative);
}

//------------------------------------------------------------------------------
vtkAbstractTransform* vtkShapeTransform::MakeTransform()
{
  // VTK builds a transform's inverse from this; an unconfigured shape
  // transform passes every point through.
  return vtkShapeTransform::New();
}
