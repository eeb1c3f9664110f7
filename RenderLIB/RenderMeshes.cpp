/*
 * Holders for mesh geometry and materials. VBIB frees its vertex and index buffers through the
 * render interface. Each material-mesh kind unloads, destroys and makes instance copies that share
 * geometry but get a fresh material filled by CopyTo.
 */
#include "Render/RenderMeshes.h"

#include "Render/ShaderData.h"

namespace RENDER {

namespace {

// What every instanced copy of a material mesh copies; the geometry is the caller's.
template <class PART>
PART* CopyRangesAndMaterial(const PART& source)
{
    // A null source material leaves the copy without one.
    PART* copy = new PART;
    copy->Ranges = source.Ranges;
    copy->BoneLists = source.BoneLists;
    if (source.pMaterial) {
        // The holder takes its reference before CopyTo runs, so the new block never sits at a
        // count of zero while it is filled.
        REF_PTR<SHADERDATA> material(new SHADERDATA);
        source.pMaterial->CopyTo(material.get());
        copy->pMaterial = material;
    }
    return copy;
}

} // namespace

VBIB::VBIB(RENDER_INTERFACE* render) : pRender(render) {}

VBIB::~VBIB()
{
    // A VBIB built without a render interface frees nothing.
    if (!pRender)
        return;
    if (pVB)
        pRender->UnloadVertexBuffer(pVB);
    if (pIB)
        pRender->UnloadIndexBuffer(pIB);
}

MATMESH::MATMESH() = default;

MATMESH::~MATMESH()
{
    pGeometry.reset();
    pMaterial.reset();
}

void MATMESH::Unload()
{
    // Unloading first releases the material's frame textures; destruction only drops the
    // references.
    if (pMaterial) {
        pMaterial->ReleaseTextures();
        pMaterial.reset();
    }
    pGeometry.reset();
}

MATMESH* MATMESH::InstanceCopy() const
{
    MATMESH* copy = CopyRangesAndMaterial(*this);
    // Geometry is shared with the source rather than duplicated.
    copy->pGeometry = pGeometry;
    return copy;
}

MATMESH_SW::MATMESH_SW() = default;

MATMESH_SW::~MATMESH_SW()
{
    pGeometry[1].reset();
    pGeometry[0].reset();
    pMaterial.reset();
}

// Only the second geometry slot is dropped here; pGeometry[0] stays until destruction.
void MATMESH_SW::Unload()
{
    pMaterial.reset();
    pGeometry[1].reset();
}

MATMESH_SW* MATMESH_SW::InstanceCopy() const
{
    MATMESH_SW* copy = CopyRangesAndMaterial(*this);
    copy->pGeometry[0] = pGeometry[0];
    copy->pGeometry[1] = pGeometry[1];
    return copy;
}

} // namespace RENDER
