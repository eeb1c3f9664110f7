// What the mesh objects do to their lists of material meshes (RMESH's MATMESH parts, the
// software-skinned mesh's MATMESH_SW parts): unload, and share or copy them for an instance.
#pragma once

#include <vector>

#include "ReferenceHelper.h"

namespace RENDER {

template <class PART>
void UnloadParts(const std::vector<REF_PTR<PART>>& parts)
{
    for (const REF_PTR<PART>& part : parts)
        if (part)
            part->Unload();
}

// A unique instance gets copies of the parts, with materials of its own; any other instance
// shares them.
template <class PART>
std::vector<REF_PTR<PART>> InstanceParts(const std::vector<REF_PTR<PART>>& parts, bool unique)
{
    std::vector<REF_PTR<PART>> instanced;
    instanced.reserve(parts.size());
    for (const REF_PTR<PART>& part : parts)
        instanced.emplace_back(unique && part ? part->InstanceCopy() : part.get());
    return instanced;
}

} // namespace RENDER
