// What the mesh objects do to their lists of material meshes (RMESH's MATMESH parts, the
// software-skinned mesh's MATMESH_SW parts): unload, release, and share or copy them for an
// instance.
#pragma once

#include <vector>

#include "ReferenceHelper.h"

namespace RENDER {

template <class PART>
void UnloadParts(const std::vector<PART*>& parts)
{
    for (PART* part : parts)
        if (part)
            part->Unload();
}

template <class PART>
void ReleaseParts(std::vector<PART*>& parts)
{
    for (PART*& part : parts)
        ReleaseRef(part);
}

// A unique instance gets copies of the parts, with materials of its own; any other instance
// shares them. Each entry of the new list holds one reference.
template <class PART>
std::vector<PART*> InstanceParts(const std::vector<PART*>& parts, bool unique)
{
    std::vector<PART*> instanced;
    instanced.reserve(parts.size());
    for (PART* part : parts)
        instanced.push_back(TakeRef(unique && part ? part->InstanceCopy() : part));
    return instanced;
}

} // namespace RENDER
