/*=========================================================================

  Program:   Motion library
  Module:    vtkTypedTrajectory.h

=========================================================================*/
/**
 * @class   vtkTypedTrajectory
 * @brief   a vtkTrajectory that reports its own type
 *
 * vtkTrajectory declares no type information of its own: an instance
 * reports "vtkObject" as its class name. Code that finds an object's class
 * by that name, as VTK's Python wrapping does for every object it builds or
 * receives, therefore sees a plain vtkObject without the trajectory's
 * methods. vtkTypedTrajectory is the same trajectory with the type
 * information added: its class name is "vtkTypedTrajectory", IsA() answers 1
 * for "vtkTypedTrajectory" and for "vtkTrajectory", and SafeDownCast() works.
 * It adds nothing else; the Python package offers it as vtkTrajectory.
 *
 * @sa
 * vtkTrajectory
 */

#ifndef vtkTypedTrajectory_h
#define vtkTypedTrajectory_h

#include "PelagrinMotionModule.h" // for export macro
#include "vtkTrajectory.h"

class PELAGRINMOTION_EXPORT vtkTypedTrajectory : public vtkTrajectory
{
public:
  static vtkTypedTrajectory* New();

  ///@{
  /**
   * Type information, as vtkTypeMacro gives it, with vtkTrajectory among
   * the class's ancestors.
   */
  typedef vtkTrajectory Superclass;
  static vtkTypeBool IsTypeOf(const char* type);
  vtkTypeBool IsA(const char* type) override;
  static vtkTypedTrajectory* SafeDownCast(vtkObjectBase* o);
  VTK_NEWINSTANCE vtkTypedTrajectory* NewInstance() const;
  ///@}

protected:
  vtkTypedTrajectory() = default;
  ~vtkTypedTrajectory() override = default;

  const char* GetClassNameInternal() const override;
  vtkObjectBase* NewInstanceInternal() const override;

private:
  vtkTypedTrajectory(const vtkTypedTrajectory&) = delete;
  void operator=(const vtkTypedTrajectory&) = delete;
};

#endif
