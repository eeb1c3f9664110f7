/*
 * A static mesh unloads its material parts when unloaded. Instancing either shares the mesh or
 * builds a copy with copied parts. Drawing collects lights for each part, then submits all parts
 * in one draw list under the node's world matrix.
 */
#include "Render/LightRegistry.h"
#include "Render/RenderObjects.h"
#include "RenderLIB/MeshPartLists.h"

namespace RENDER {

RMESH::RMESH(SCENE_OWNER* owner) : pOwner(owner) {}

void RMESH::Unload() { UnloadParts(Meshes); }

void RMESH::Instance(OBJECT*, REF_PTR<ROBJECT>& out, const bool* unique)
{
    // A null or false flag shares this object; only a true flag builds a copy whose parts carry
    // their own materials.
    if (!unique || !*unique) {
        out = this;
        return;
    }
    RMESH* copy = new RMESH(pOwner);
    copy->Meshes = InstanceMeshes(true);
    out = copy;
}

std::vector<REF_PTR<MATMESH>> RMESH::InstanceMeshes(bool unique) const { return InstanceParts(Meshes, unique); }

void RMESH::Draw(OBJECT* node, SCENE_OWNER* owner)
{
    LIGHT_REGISTRY* registry = owner->GetLightRegistry();
    for (const REF_PTR<MATMESH>& mesh : Meshes)
        registry->CollectLights(node, mesh.get());

    // The list holds its own references for the length of the draw.
    DRAW_LIST list;
    // The list points at the node's World member rather than holding a copy of the matrix.
    list.pMatrix = &node->World;
    list.Meshes.reserve(Meshes.size());
    for (const REF_PTR<MATMESH>& mesh : Meshes)
        list.Meshes.push_back(TakeRef(mesh.get()));
    owner->GetRenderInterface()->Submit(&list);
    for (MATMESH*& mesh : list.Meshes)
        ReleaseRef(mesh);
}

} // namespace RENDER
