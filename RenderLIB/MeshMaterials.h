// What render objects ask of the materials and texture slots they hold. Kept in one place so
// the mesh code needs no more of the shader-data classes than these calls.
#pragma once

namespace RENDER {

class ASHADERDATA;
class ONE_FRAME;
class TEXTURE;

// Drops the reference and clears the holder.
void ReleaseMaterial(ASHADERDATA*& material);
// Gives the material's textures back (the frames of a standard material).
void ReleaseMaterialTextures(ASHADERDATA* material);
// A new standard material filled from `source`, with one reference for the caller.
ASHADERDATA* CopyMaterial(ASHADERDATA* source);
// The fade factor of a standard material; other kinds have none and are left alone.
void SetOpacityMultiplier(ASHADERDATA* material, float opacity);

void ReleaseFrame(ONE_FRAME*& frame);
// The frame's current texture, or null.
TEXTURE* CurrentTextureOf(ONE_FRAME* frame);

// An instanced copy of a material mesh (MATMESH or MATMESH_SW): the geometries shared, the
// ranges and bone lists copied, the material copied.
template <class PART>
PART* CopyMaterialMesh(const PART& source)
{
    PART* copy = new PART;
    copy->SetGeometryOf(source);
    copy->Ranges = source.Ranges;
    copy->BoneLists = source.BoneLists;
    if (source.pMaterial)
        copy->pMaterial = CopyMaterial(source.pMaterial);
    return copy;
}

} // namespace RENDER
