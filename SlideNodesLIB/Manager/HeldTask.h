// One animation task held in a slot of its own (a block, a sun or camera move, a delayed
// activation) rather than in a task list: a new task replaces the slot's, unfinished.
#pragma once

#include "Core/Tasks.h"
#include "ReferenceHelper.h"

namespace GAME {

// Advances the slot's task and empties the slot once it has finished. The task may replace
// itself from its update (it writes a flag a script reads): it is held across the step, and only
// the task that finished leaves the slot. True when that happened.
inline bool StepHeldTask(REF_PTR<CORE::ATASK>& slot, float step, float time)
{
    if (!slot)
        return false;
    const REF_PTR<CORE::ATASK> held = slot;
    held->Update(step, time);
    if (slot.get() != held.get() || !held->Finished)
        return false;
    slot.reset();
    return true;
}

} // namespace GAME
