// Controllers change one value continuously at a constant rate; their owners step them once per
// frame with the frame's time step.
#pragma once

#include <vector>

#include "Core/Geometry/V3.h"
#include "ReferenceHelper.h"

namespace CORE {

class CONTROLLER : public REFERENCEABLE {
public:
    virtual void Update(float step) = 0;
};

// Each entry holds one reference to its controller.
using CONTROLLER_LIST = std::vector<CONTROLLER*>;

// Adds rate x step to a float every frame.
class SHIFT_CONTROLLER : public CONTROLLER {
public:
    // Appends itself to the owner list (when one is given), which takes one reference.
    SHIFT_CONTROLLER(float* pTarget, float rate, CONTROLLER_LIST* pOwnerList);

    void Update(float step) override;
    // A controller of the same rate on another float, appended to `pOwnerList` and returned
    // with a further reference for the caller.
    SHIFT_CONTROLLER* Clone(float* pNewTarget, CONTROLLER_LIST* pOwnerList) const;
    // Takes every entry of this controller out of its owner list and releases those references;
    // the controller may be destroyed by this call.
    void Remove();

    float Rate;
    float* pTarget;
    CONTROLLER_LIST* pOwnerList;
};

// Adds rate x step to one component (0 x, 1 y, 2 z) of a vector every frame; any other axis
// value changes nothing.
class ROTATE_CONTROLLER : public CONTROLLER {
public:
    ROTATE_CONTROLLER(int axis, float rate, GEOMETRY::V3* pTarget);

    void Update(float step) override;
    // A controller of the same axis and rate on another vector, returned with one reference;
    // the caller appends it to a list.
    ROTATE_CONTROLLER* Clone(GEOMETRY::V3* pNewTarget) const;

    int Axis;
    float Rate;
    GEOMETRY::V3* pTarget;
};

} // namespace CORE
