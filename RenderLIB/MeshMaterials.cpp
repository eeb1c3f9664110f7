/*
 * Thin wrappers that let mesh code release, copy and adjust materials and frames while seeing only
 * forward declarations.
 */
#include "MeshMaterials.h"

#include "ReferenceHelper.h"
#include "Render/OneFrame.h"
#include "Render/ShaderData.h"

namespace RENDER {

void ReleaseMaterial(ASHADERDATA*& material) { ReleaseRef(material); }

// The material is dereferenced, so it must be non-null.
void ReleaseMaterialTextures(ASHADERDATA* material) { material->ReleaseTextures(); }

ASHADERDATA* CopyMaterial(ASHADERDATA* source)
{
    SHADERDATA* copy = TakeRef(new SHADERDATA);
    source->CopyTo(copy);
    return copy;
}

void SetOpacityMultiplier(ASHADERDATA* material, float opacity)
{
    // dynamic_cast yields null for any other kind of material, which skips the write.
    if (SHADERDATA* standard = dynamic_cast<SHADERDATA*>(material))
        standard->OpacityMultiplier = opacity;
}

void ReleaseFrame(ONE_FRAME*& frame) { ReleaseRef(frame); }

TEXTURE* CurrentTextureOf(ONE_FRAME* frame) { return frame->GetTexture(); }

} // namespace RENDER
