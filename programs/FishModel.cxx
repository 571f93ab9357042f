/*=========================================================================

  Program:   Fish animation programs
  Module:    FishModel.cxx

=========================================================================*/
#include "FishModel.h"
#include "FishSceneSettings.h"

#include "BitmapFileCheck.h"
#include "MeshFileCheck.h"
#include "vtkShapeTransform.h"

#include "vtkActor.h"
#include "vtkBMPReader.h"
#include "vtkCellData.h"
#include "vtkDataArray.h"
#include "vtkDataSetMapper.h"
#include "vtkPolyData.h"
#include "vtkPolyDataReader.h"
#include "vtkProperty.h"
#include "vtkRenderer.h"
#include "vtkTexture.h"
#include "vtkTextureMapToCylinder.h"
#include "vtkThreshold.h"
#include "vtkTransform.h"
#include "vtkTransformPolyDataFilter.h"

#include <algorithm>
#include <cstdio>

namespace
{
using fishbody::DeformationFileName;
using fishbody::MeshFileName;
using fishbody::SkinFileName;

//------------------------------------------------------------------------------
// Keeps the cells whose scalar is at most 0 (lower) or at least 1 (upper).
void KeepCellScalars(vtkThreshold* threshold, vtkAlgorithmOutput* input, int function, double bound)
{
  threshold->SetInputConnection(input);
  threshold->SetThresholdFunction(function);
  if (function == vtkThreshold::THRESHOLD_LOWER)
  {
    threshold->SetLowerThreshold(bound);
  }
  else
  {
    threshold->SetUpperThreshold(bound);
  }
  threshold->SetInputArrayToProcess(
    0, 0, 0, vtkDataObject::FIELD_ASSOCIATION_CELLS, vtkDataSetAttributes::SCALARS);
}
} // namespace

//------------------------------------------------------------------------------
// VTK's bitmap reader crashes on some broken files. A picture that exists
// but that it cannot read safely is left out with a message, as a missing
// one is (which the reader itself reports).
bool PictureIsUsable(const std::string& fileName, const char* withoutIt)
{
  std::string problem;
  if (CheckBitmapFile(fileName.c_str(), problem) != BitmapFileState::Unusable)
  {
    return true;
  }
  std::fprintf(stderr, "%s: %s; %s.\n", fileName.c_str(), problem.c_str(), withoutIt);
  return false;
}

//------------------------------------------------------------------------------
// The mesh's reader, and the skin wrapped round the mesh along the body's
// axis.
FishModel::FishModel(const std::string& folder)
  : Folder(folder.empty() || folder.back() == '/' ? folder : folder + "/")
{
  this->Reader->SetFileName((this->Folder + MeshFileName).c_str());
  fishscene::UseSkinCylinder(this->SkinMapping);
  this->SkinMapping->SetInputConnection(this->Reader->GetOutputPort());
}

//------------------------------------------------------------------------------
FishModel::~FishModel() = default;

//------------------------------------------------------------------------------
DeformationDataOutcome FishModel::ReadDeformationData()
{
  const std::string fileName = this->Folder + DeformationFileName;
  return ::ReadDeformationData(this->ShapeTransform, this->Deformation, fileName.c_str());
}

//------------------------------------------------------------------------------
// The fish is bent first (in its own frame), then posed, then split by cell
// scalar into the textured body and the coloured fins and eyes.
bool FishModel::BuildParts()
{
  this->ShapeFilter->SetInputConnection(this->SkinMapping->GetOutputPort());
  this->ShapeFilter->SetTransform(this->ShapeTransform);

  this->PoseFilter->SetInputConnection(this->ShapeFilter->GetOutputPort());
  this->PoseFilter->SetTransform(this->PoseTransform);

  KeepCellScalars(
    this->TexturedPart, this->PoseFilter->GetOutputPort(), vtkThreshold::THRESHOLD_LOWER, 0);
  KeepCellScalars(
    this->ColouredPart, this->PoseFilter->GetOutputPort(), vtkThreshold::THRESHOLD_UPPER, 1);

  this->ColouredMapper->SetInputConnection(this->ColouredPart->GetOutputPort());
  this->ColouredMapper->SetScalarModeToUseCellData();
  const std::string meshFileName = this->Folder + MeshFileName;
  const std::string problem = ReadCheckedFishMeshFile(this->Reader, meshFileName.c_str());
  if (!problem.empty())
  {
    std::fprintf(
      stderr, "%s: the fish mesh cannot be used: %s.\n", meshFileName.c_str(), problem.c_str());
    return false;
  }
  vtkDataArray* scalars = this->Reader->GetOutput()->GetCellData()->GetScalars();
  double range[2];
  scalars->GetRange(range, 0);
  this->ColouredMapper->SetScalarRange(range[0], range[1]);

  this->TexturedMapper->SetInputConnection(this->TexturedPart->GetOutputPort());
  this->TexturedMapper->SetScalarModeToUseCellData();
  this->TexturedMapper->ScalarVisibilityOff(); // the skin shows unmodulated
  return true;
}

//------------------------------------------------------------------------------
void FishModel::AddActorsTo(vtkRenderer* renderer)
{
  const std::string skinFileName = this->Folder + SkinFileName;
  this->SkinReader->SetFileName(skinFileName.c_str());
  this->Skin->SetInputConnection(this->SkinReader->GetOutputPort());

  this->TexturedActor->SetMapper(this->TexturedMapper);
  if (PictureIsUsable(skinFileName, "the fish is drawn without its skin"))
  {
    this->TexturedActor->SetTexture(this->Skin);
  }
  renderer->AddViewProp(this->TexturedActor);

  this->ColouredActor->SetMapper(this->ColouredMapper);
  this->ColouredActor->GetProperty()->SetInterpolation(VTK_GOURAUD);

  renderer->SetBackground(0, 0, 0);
  renderer->AddViewProp(this->ColouredActor);
  // Frames the fish alone; the programs place their camera further on.
  renderer->ResetCamera();
}

//------------------------------------------------------------------------------
vtkPolyData* FishModel::GetMesh() const
{
  return vtkPolyData::SafeDownCast(this->SkinMapping->GetOutput());
}

//------------------------------------------------------------------------------
double FishModel::GetLength() const
{
  double bounds[6];
  this->Reader->GetOutput()->GetBounds(bounds);
  return std::max({ bounds[1] - bounds[0], bounds[3] - bounds[2], bounds[5] - bounds[4], 0.0 });
}
