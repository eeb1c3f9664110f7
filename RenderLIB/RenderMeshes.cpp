#include "Render/RenderMeshes.h"

#include "Render/ShaderData.h"

namespace RENDER {

namespace {

// What every instanced copy of a material mesh copies; the geometry is the caller's.
template <class PART>
PART* CopyRangesAndMaterial(const PART& source)
{
    PART* copy = new PART;
    copy->Ranges = source.Ranges;
    copy->BoneLists = source.BoneLists;
    if (source.pMaterial) {
        SHADERDATA* material = TakeRef(new SHADERDATA);
        source.pMaterial->CopyTo(material);
        copy->pMaterial = material;
    }
    return copy;
}

} // namespace

VBIB::VBIB(RENDER_INTERFACE* render) : pRender(render) {}

VBIB::~VBIB()
{
    if (!pRender)
        return;
    if (pVB)
        pRender->UnloadVertexBuffer(pVB);
    if (pIB)
        pRender->UnloadIndexBuffer(pIB);
}

MATMESH::~MATMESH()
{
    ReleaseRef(pGeometry);
    ReleaseRef(pMaterial);
}

void MATMESH::Unload()
{
    if (pMaterial) {
        pMaterial->ReleaseTextures();
        ReleaseRef(pMaterial);
    }
    ReleaseRef(pGeometry);
}

MATMESH* MATMESH::InstanceCopy() const
{
    MATMESH* copy = CopyRangesAndMaterial(*this);
    copy->pGeometry = TakeRef(pGeometry);
    return copy;
}

MATMESH_SW::~MATMESH_SW()
{
    ReleaseRef(pGeometry[1]);
    ReleaseRef(pGeometry[0]);
    ReleaseRef(pMaterial);
}

void MATMESH_SW::Unload()
{
    ReleaseRef(pMaterial);
    ReleaseRef(pGeometry[1]);
}

MATMESH_SW* MATMESH_SW::InstanceCopy() const
{
    MATMESH_SW* copy = CopyRangesAndMaterial(*this);
    copy->pGeometry[0] = TakeRef(pGeometry[0]);
    copy->pGeometry[1] = TakeRef(pGeometry[1]);
    return copy;
}

} // namespace RENDER
