#include "Render/LightRegistry.h"
#include "Render/RenderObjects.h"

#include "MeshMaterials.h"

namespace RENDER {

namespace {

void ReleaseAll(std::vector<MATMESH*>& meshes)
{
    for (MATMESH*& mesh : meshes)
        ReleaseRef(mesh);
}

} // namespace

RMESH::RMESH(APPLICATION* owner) : pOwner(owner) {}

RMESH::~RMESH() { ReleaseAll(Meshes); }

void RMESH::Unload()
{
    for (MATMESH* mesh : Meshes)
        if (mesh)
            mesh->Unload();
}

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

std::vector<MATMESH*> RMESH::InstanceMeshes(bool unique) const
{
    std::vector<MATMESH*> meshes;
    meshes.reserve(Meshes.size());
    for (MATMESH* mesh : Meshes)
        meshes.push_back(TakeRef(unique && mesh ? CopyMaterialMesh(*mesh) : mesh));
    return meshes;
}

void RMESH::Draw(OBJECT* node, APPLICATION* owner)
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
    owner->GetRender()->Submit(&list);
    ReleaseAll(list.Meshes);
}

} // namespace RENDER
