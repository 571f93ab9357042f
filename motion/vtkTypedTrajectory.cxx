/*=========================================================================

  Program:   Motion library
  Module:    vtkTypedTrajectory.cxx

=========================================================================*/
#include "vtkTypedTrajectory.h"

#include "vtkObjectFactory.h"

#include <cstring>

// New() here is VTK's standard form, which constructs the class directly rather than asking the
// object factory as vtkTrajectory's New() does.
vtkStandardNewMacro(vtkTypedTrajectory);

//------------------------------------------------------------------------------
vtkTypeBool vtkTypedTrajectory::IsTypeOf(const char* type)
{
  // Both names answer 1, so a typed trajectory passes checks for either class; other names go to
  // vtkObject's chain, since vtkTrajectory has no type information of its own to consult.
  if (std::strcmp("vtkTypedTrajectory", type) == 0 || std::strcmp("vtkTrajectory", type) == 0)
  {
    return 1;
  }
  return vtkObject::IsTypeOf(type);
}

//------------------------------------------------------------------------------
vtkTypeBool vtkTypedTrajectory::IsA(const char* type)
{
  // Instances answer by the class's static list of names.
  return vtkTypedTrajectory::IsTypeOf(type);
}

//------------------------------------------------------------------------------
vtkTypedTrajectory* vtkTypedTrajectory::SafeDownCast(vtkObjectBase* o)
{
  // Null gives null; the test goes through the virtual IsA, so the cast happens only for objects
  // that accept the name.
  return o && o->IsA("vtkTypedTrajectory") ? static_cast<vtkTypedTrajectory*>(o) : nullptr;
}

//------------------------------------------------------------------------------
vtkTypedTrajectory* vtkTypedTrajectory::NewInstance() const
{
  return vtkTypedTrajectory::SafeDownCast(this->NewInstanceInternal());
}

//------------------------------------------------------------------------------
const char* vtkTypedTrajectory::GetClassNameInternal() const
{
  // GetClassName() reports this name, the one that code finding classes by name looks up.
  return "vtkTypedTrajectory";
}

//------------------------------------------------------------------------------
vtkObjectBase* vtkTypedTrajectory::NewInstanceInternal() const
{
  return vtkTypedTrajectory::New();
}
