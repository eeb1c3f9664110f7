/*
 * Visitors over the node tree; the walker visits a node's render object before its children.
 * Drawing skips invisible nodes with their subtrees and records the current node, so meshes draw
 * with its world matrix and skinned meshes build palettes from it. Opacity fading sets the
 * multiplier on SHADERDATA materials reached through VisitRMesh. The shadow visitor records each
 * node's world matrix and does not skip invisible nodes.
 */
#include "Render/RenderVisitors.h"

#include "Render/ShaderData.h"

namespace RENDER {

void OBJECT_WALKER::WalkInto(OBJECT* node)
{
    if (node->pRenderObject)
        node->pRenderObject->Accept(this);
    for (const REF_PTR<OBJECT>& child : node->Children)
        if (child)
            child->Accept(this);
}

void PROCESS_MESHES::Visit(OBJECT* node)
{
    if (!node->Visible)
        return;
    // The render object is visited before the children overwrite pCurrent, so it sees its own
    // node.
    pCurrent = node;
    WalkInto(node);
}

void PROCESS_MESHES::VisitRMesh(RMESH* mesh) { mesh->Draw(pCurrent, pOwner); }

void PROCESS_MESHES::VisitRSkinMesh(RSKINMESH* mesh) { mesh->ComputePalette(pCurrent); }

void PROCESS_MESHES::VisitRSkinMeshSW(RSKINMESH_SW* mesh) { mesh->ComputePalette(pCurrent); }

void PROCESS_OPACITY_MULT::Visit(OBJECT* node)
{
    if (node->Visible)
        WalkInto(node);
}

void PROCESS_OPACITY_MULT::VisitRMesh(RMESH* mesh)
{
    // Null parts and materials of any other kind are skipped.
    for (const REF_PTR<MATMESH>& part : mesh->Meshes)
        if (SHADERDATA* material = part ? dynamic_cast<SHADERDATA*>(part->pMaterial.get()) : nullptr)
            material->OpacityMultiplier = Opacity;
}

void PROCESS_SHADOW::Visit(OBJECT* node)
{
    pMatrix = &node->World;
    WalkInto(node);
}

} // namespace RENDER
