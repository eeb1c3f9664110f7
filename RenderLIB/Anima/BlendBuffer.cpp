/*
 * Keeps entries in a fixed array, appended in the order their targets are first met, and finds
 * them through an open-addressed slot index keyed by the address of the target's local matrix.
 * Slots carry a generation stamp, so Reset forgets them by changing the number; pending lists the
 * entries to write at Apply.
 */
#include "RenderLIB/Anima/BlendBuffer.h"

#include <algorithm>

#include "Core/Geometry/Quaternion.h"
#include "Core/NewBug/NewBug.h"
#include "Render/RenderObjects.h"
#include "RenderLIB/Anima/ClipState.h"

namespace ANIMA {

namespace {

uint32_t SlotOf(const void* target)
{
    // Fibonacci hashing of the address; objects are at least 8-byte aligned.
    const uint64_t key = reinterpret_cast<uintptr_t>(target) >> 3;
    // This keeps the top 24 bits of the product, and FindEntry masks them down to the slot count.
    return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 40);
}

void SetTransform(RENDER::OBJECT* target, const GEOMETRY::SCALE_RECORD& scale, const float rotation[4],
                  const GEOMETRY::V3& position, int32_t visibility)
{
    target->Local.ComposePRS(scale, rotation, position);
    target->Visible = static_cast<uint32_t>(visibility);
}

} // namespace

BLEND_BUFFER::BLEND_BUFFER() : entries(ENTRY_COUNT), slots(SLOT_COUNT)
{
    // Each entry enters pending at most once per Apply, so this capacity is never exceeded.
    pending.reserve(ENTRY_COUNT);
}

void BLEND_BUFFER::Apply()
{
    for (uint32_t index : pending) {
        ENTRY& entry = entries[index];
        SetTransform(entry.pObject, entry.Scale, entry.Rotation, entry.Position, entry.Visibility);
        // Clearing pObject lets the entry's next Accumulate queue it again.
        entry.pObject = nullptr;
    }
    pending.clear();
}

void BLEND_BUFFER::Reset()
{
    if (clean)
        return;
    Apply();
    for (uint32_t i = 0; i < entryCount; ++i) {
        entries[i].pTarget = nullptr;
        entries[i].Count = 0;
        entries[i].pObject = nullptr;
    }
    entryCount = 0;
    // A new generation empties the index at once; after a wrap the old slots are cleared.
    if (++generation == 0) {
        std::fill(slots.begin(), slots.end(), SLOT());
        generation = 1;
    }
    clean = true;
}

uint32_t BLEND_BUFFER::FindEntry(RENDER::OBJECT* target)
{
    GEOMETRY::MATRIX* key = &target->Local;
    // Linear probing: at most 2048 of the 8192 slots carry the current stamp, so an unstamped slot
    // always ends the loop.
    for (uint32_t probe = SlotOf(key);; probe = (probe + 1) & (SLOT_COUNT - 1)) {
        SLOT& slot = slots[probe & (SLOT_COUNT - 1)];
        if (slot.Generation != generation) {
            if (entryCount == ENTRY_COUNT)
                return ENTRY_COUNT;
            slot.Generation = generation;
            slot.Entry = entryCount;
            entries[entryCount].pTarget = key;
            entries[entryCount].Count = 0;
            return entryCount++;
        }
        if (entries[slot.Entry].pTarget == key)
            return slot.Entry;
    }
}

void BLEND_BUFFER::Accumulate(const CLIP_STATE& state, RENDER::OBJECT* target, const GEOMETRY::V3& position,
                              const float rotation[4], const GEOMETRY::SCALE_RECORD& scale, int32_t visibility)
{
    clean = false;
    const uint32_t index = FindEntry(target);
    if (index == ENTRY_COUNT) {
        if (!fullReported) {
            // fullReported is never cleared, so this is logged once per buffer.
            LOG_ERROR("ANIMA: more than %u objects blended in one update; the others are not blended\n", ENTRY_COUNT);
            fullReported = true;
        }
        SetTransform(target, scale, rotation, position, visibility);
        return;
    }
    ENTRY& entry = entries[index];
    if (entry.Count == 0) {
        entry.Position = position;
        std::copy(rotation, rotation + 4, entry.Rotation);
        entry.Scale = scale;
        entry.Visibility = visibility;
        entry.WeightSum = state.Weight;
    } else {
        const float sum = entry.WeightSum + state.Weight;
        // Running weighted mean: weights 1 then 1 give f = 0.5, the midpoint, and a third clip of
        // weight 2 gets 2/4. A zero total keeps the current values.
        const float f = sum > 0.0f ? state.Weight / sum : 0.0f;
        entry.Position += (position - entry.Position) * f;
        entry.Scale.s += (scale.s - entry.Scale.s) * f;
        QuaternionSlerp(entry.Rotation, f, entry.Rotation, rotation);
        QuaternionSlerp(entry.Scale.a, f, entry.Scale.a, scale.a);
        entry.Visibility = std::max(entry.Visibility, visibility);
        entry.WeightSum = sum;
    }
    ++entry.Count;
    if (!entry.pObject) {
        entry.pObject = target;
        pending.push_back(index);
    }
}

} // namespace ANIMA
