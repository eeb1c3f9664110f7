#include "Render/LightRegistry.h"
#include "Render/RenderObjects.h"
#include "RenderLIB/MeshPartLists.h"

namespace RENDER {

RMESH::RMESH(SCENE_OWNER* owner) : pOwner(owner) {}

RMESH::~RMESH() { ReleaseParts(Meshes); }

void RMESH::Unload() { UnloadParts(Meshes); }

void RMESH::Instance(OBJECT*, ROBJECT*& out, const bool* unique)
{
    if (!unique || !*unique) {
        AssignRef<ROBJECT>(out, this);
        return;
    }
    RMESH* copy = new RMESH(pOwner);
    copy->Meshes = InstanceMeshes(true);
    AssignRef<ROBJECT>(out, copy);
}

std::vector<MATMESH*> RMESH::InstanceMeshes(bool unique) const { return InstanceParts(Meshes, unique); }

void RMESH::Draw(OBJECT* node, SCENE_OWNER* owner)
{
    LIGHT_REGISTRY* registry = owner->GetLightRegistry();
    for (MATMESH* mesh : Meshes)
        registry->CollectLights(node, mesh);

    // The list holds its own references for the length of the draw.
    DRAW_LIST list;
    list.pMatrix = &node->World;
    list.Meshes.reserve(Meshes.size());
    for (MATMESH* mesh : Meshes)
        list.Meshes.push_back(TakeRef(mesh));
    owner->GetRenderInterface()->Submit(&list);
    ReleaseParts(list.Meshes);
}

} // namespace RENDER
