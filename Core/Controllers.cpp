#include "Core/Controllers.h"

#include <algorithm>

namespace CORE {

SHIFT_CONTROLLER::SHIFT_CONTROLLER(float* pTarget_, float rate, CONTROLLER_LIST* pOwnerList_)
    : Rate(rate), pTarget(pTarget_), pOwnerList(pOwnerList_)
{
    if (pOwnerList)
        pOwnerList->push_back(TakeRef(this));
}

void SHIFT_CONTROLLER::Update(float step) { *pTarget += Rate * step; }

SHIFT_CONTROLLER* SHIFT_CONTROLLER::Clone(float* pNewTarget, CONTROLLER_LIST* pNewOwnerList) const
{
    return TakeRef(new SHIFT_CONTROLLER(pNewTarget, Rate, pNewOwnerList));
}

void SHIFT_CONTROLLER::Remove()
{
    if (!pOwnerList)
        return;
    CONTROLLER_LIST& list = *pOwnerList;
    const auto firstRemoved = std::remove(list.begin(), list.end(), this);
    const auto entries = list.end() - firstRemoved;
    list.erase(firstRemoved, list.end());
    // The last of these releases may destroy this controller: nothing of it is touched after.
    CONTROLLER* self = this;
    for (auto i = entries; i > 0; --i)
        self->Release();
}

ROTATE_CONTROLLER::ROTATE_CONTROLLER(int axis, float rate, GEOMETRY::V3* pTarget_)
    : Axis(axis), Rate(rate), pTarget(pTarget_)
{
}

void ROTATE_CONTROLLER::Update(float step)
{
    if (Axis >= 0 && Axis <= 2)
        (*pTarget)[Axis] += Rate * step;
}

ROTATE_CONTROLLER* ROTATE_CONTROLLER::Clone(GEOMETRY::V3* pNewTarget) const
{
    return TakeRef(new ROTATE_CONTROLLER(Axis, Rate, pNewTarget));
}

} // namespace CORE
