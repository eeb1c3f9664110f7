/*
 * Skinned meshes build a palette of bone matrices from a bone table for the node being drawn.
 * Instancing always makes a new mesh: its parts are copied or shared by the unique flag, and its
 * bone table is rebound to same-named nodes in the target's tree. Each entry combines the bone's
 * offset, the bone node's world matrix when it has one, and the inverse world of the drawn node.
 * The hardware palette keeps three columns of that matrix stored as rows; the software palette
 * keeps the full matrix.
 */
#include "Render/RenderObjects.h"

#include "Core/Geometry/PIIIAlgebra.h"
#include "RenderLIB/MeshPartLists.h"

namespace RENDER {

GEOMETRY::MATRIX BONE_TABLE::BoneMatrix(size_t i, const GEOMETRY::MATRIX& inverseSkinWorld) const
{
    // Offsets and Bones are indexed together, so both must have at least i + 1 entries.
    CORE_ASSERT(i < Offsets.size());
    GEOMETRY::MATRIX bone = Offsets[i];
    // A bone that an instance could not find in its tree has no world: it stands still.
    if (Bones[i])
        PIII_ALGEBRA::pTable->MultiplyInPlace(bone, Bones[i]->World);
    PIII_ALGEBRA::pTable->MultiplyInPlace(bone, inverseSkinWorld);
    return bone;
}

// Bones are looked up by name from the root of the target's tree. A bone that is null in the
// source or is not found stays null, and with no target every bone is null while the offsets are
// still copied. Each match overwrites the slot, so with duplicate names the last match in
// depth-first order wins.
BONE_TABLE BONE_TABLE::Rebound(OBJECT* target) const
{
    BONE_TABLE table;
    table.Bones.assign(Bones.size(), nullptr);
    table.Offsets = Offsets;
    OBJECT* root = target ? target->Root() : nullptr;
    if (!root)
        return table;
    for (size_t i = 0; i < Bones.size(); ++i)
        if (Bones[i])
            root->FindByNameRaw(Bones[i]->Name, table.Bones[i]);
    return table;
}

namespace {

GEOMETRY::MATRIX InverseWorld(const OBJECT* node)
{
    GEOMETRY::MATRIX inverse;
    PIII_ALGEBRA::pTable->Invert(node->World, inverse);
    return inverse;
}

} // namespace

RSKINMESH::RSKINMESH(SCENE_OWNER* owner) : RMESH(owner) {}

// Unlike RMESH, even a shared instance gets a new object, because its bone table must point into
// the target's tree.
void RSKINMESH::Instance(OBJECT* target, REF_PTR<ROBJECT>& out, const bool* unique)
{
    RSKINMESH* copy = new RSKINMESH(pOwner);
    copy->Meshes = InstanceMeshes(unique && *unique);
    copy->Skin = Skin.Rebound(target);
    out = copy;
}

void RSKINMESH::ComputePalette(OBJECT* node)
{
    const GEOMETRY::MATRIX inverse = InverseWorld(node);
    // Resizing on every call keeps one palette entry per bone after the table changes.
    Palette.resize(Skin.Bones.size());
    for (size_t i = 0; i < Skin.Bones.size(); ++i) {
        const GEOMETRY::MATRIX bone = Skin.BoneMatrix(i, inverse);
        // Example: Row[1][3] takes m[3][1], so Row[r] holds column r of the bone matrix and the
        // fourth column is left out.
        for (int row = 0; row < 3; ++row)
            for (int k = 0; k < 4; ++k)
                Palette[i].Row[row][k] = bone.m[k][row];
    }
}

RSKINMESH_SW::RSKINMESH_SW(SCENE_OWNER* owner) : pOwner(owner) {}

void RSKINMESH_SW::Unload() { UnloadParts(Meshes); }

void RSKINMESH_SW::Instance(OBJECT* target, REF_PTR<ROBJECT>& out, const bool* unique)
{
    RSKINMESH_SW* copy = new RSKINMESH_SW(pOwner);
    copy->Meshes = InstanceParts(Meshes, unique && *unique);
    copy->Skin = Skin.Rebound(target);
    out = copy;
}

void RSKINMESH_SW::ComputePalette(OBJECT* node)
{
    const GEOMETRY::MATRIX inverse = InverseWorld(node);
    Palette.resize(Skin.Bones.size());
    for (size_t i = 0; i < Skin.Bones.size(); ++i)
        Palette[i] = Skin.BoneMatrix(i, inverse);
}

} // namespace RENDER
