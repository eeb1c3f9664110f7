#include "Render/RenderMeshes.h"

#include "MeshMaterials.h"

namespace RENDER {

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
    ReleaseMaterial(pMaterial);
}

void MATMESH::Unload()
{
    if (pMaterial) {
        ReleaseMaterialTextures(pMaterial);
        ReleaseMaterial(pMaterial);
    }
    ReleaseRef(pGeometry);
}

void MATMESH::SetGeometryOf(const MATMESH& other)
{
    AssignRef(pGeometry, other.pGeometry);
}

MATMESH_SW::~MATMESH_SW()
{
    ReleaseRef(pGeometry[1]);
    ReleaseRef(pGeometry[0]);
    ReleaseMaterial(pMaterial);
}

void MATMESH_SW::Unload()
{
    ReleaseMaterial(pMaterial);
    ReleaseRef(pGeometry[1]);
}

void MATMESH_SW::SetGeometryOf(const MATMESH_SW& other)
{
    for (int i = 0; i < 2; ++i)
        AssignRef(pGeometry[i], other.pGeometry[i]);
}

} // namespace RENDER
