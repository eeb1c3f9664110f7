// ANIMA::BLEND_BUFFER, the application's table in which the blended clips of one model are
// mixed: every transform controller of a blended clip adds its values, weighted by its clip's
// weight, to the entry of its target object, and the object takes the running weighted mean
// (visibility: the greatest value). The holder of a model resets the table after each update of
// the model, so only the clips of one model are mixed and only within one frame.
//
// Entries are found through a small hash index on the target, not by a scan, and a reset only
// forgets what was used. An object takes its entry's transform once all clips of the model have
// accumulated (Apply, which the model's Update and every Reset call), not after each clip: the
// transforms in between are never looked at. The table holds 2048 entries; an object beyond them
// in one update takes its own transform unblended (one line is logged, once).
#pragma once

#include <cstdint>
#include <vector>

#include "Core/Geometry/Matrix.h"

namespace RENDER {
class OBJECT;
}

namespace ANIMA {

struct CLIP_STATE;

class BLEND_BUFFER {
public:
    static constexpr uint32_t ENTRY_COUNT = 2048;

    struct ENTRY {
        GEOMETRY::MATRIX* pTarget = nullptr; // the target object's local matrix, the entry's key
        GEOMETRY::V3 Position;
        float Rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        GEOMETRY::SCALE_RECORD Scale;
        int32_t Visibility = 0;
        float WeightSum = 0.0f;
        uint32_t Count = 0;
        RENDER::OBJECT* pObject = nullptr; // the target, until the entry is applied
    };

    BLEND_BUFFER();

    // Applies what is pending, then forgets every entry; nothing is done when nothing was
    // accumulated since the last reset.
    void Reset();
    // Gives every object accumulated since the last Apply its entry's transform and visibility.
    void Apply();
    // The index of the target's entry, appended (count 0) when it has none; ENTRY_COUNT when the
    // table is full.
    uint32_t FindEntry(RENDER::OBJECT* target);
    // Mixes the values into the target's entry with the clip's weight; the target takes the
    // entry's transform and visibility at the next Apply.
    void Accumulate(const CLIP_STATE& state, RENDER::OBJECT* target, const GEOMETRY::V3& position,
                    const float rotation[4], const GEOMETRY::SCALE_RECORD& scale, int32_t visibility);

    uint32_t GetEntryCount() const { return entryCount; }
    const ENTRY& GetEntry(uint32_t index) const { return entries[index]; }
    bool IsClean() const { return clean; }

private:
    static constexpr uint32_t SLOT_COUNT = 4 * ENTRY_COUNT; // a power of two

    // A slot of the hash index: the entry it names is valid in the generation it was written in.
    struct SLOT {
        uint32_t Generation = 0;
        uint32_t Entry = 0;
    };

    std::vector<ENTRY> entries;
    std::vector<SLOT> slots;
    std::vector<uint32_t> pending; // entries accumulated since the last Apply
    uint32_t entryCount = 0;
    uint32_t generation = 1;
    bool clean = true;
    bool fullReported = false;
};

} // namespace ANIMA
