// The renderer's walks over render-object trees. Each walker is both an object visitor (it goes
// down the tree) and a render-object visitor (it acts on the render object of each node).
//
//   RENDER::PROCESS_MESHES draw(owner);
//   root->Accept(&draw);    // every visible static mesh is submitted, skinned palettes computed
#pragma once

#include "Render/RenderObjects.h"

namespace RENDER {

class OBJECT_WALKER : public OBJECT_VISITOR, public ROBJECT_VISITOR {
protected:
    ~OBJECT_WALKER() = default;
    // Hands the node's render object to this visitor, then lets each child accept it.
    void WalkInto(OBJECT* node);
};

// Drawing: visible subtrees only. Static meshes are submitted with their node's world matrix;
// skinned meshes get their bone palettes.
class PROCESS_MESHES : public OBJECT_WALKER {
public:
    explicit PROCESS_MESHES(APPLICATION* owner) : pOwner(owner) {}

    void Visit(OBJECT* node) override;
    void VisitRMesh(RMESH* mesh) override;
    void VisitRSkinMesh(RSKINMESH* mesh) override;
    void VisitRSkinMeshSW(RSKINMESH_SW* mesh) override;

    APPLICATION* pOwner;
    OBJECT* pCurrent = nullptr;
};

// Fading: every material of the static meshes of the visible subtrees takes the opacity
// multiplier.
class PROCESS_OPACITY_MULT : public OBJECT_WALKER {
public:
    explicit PROCESS_OPACITY_MULT(float opacity = 1.0f) : Opacity(opacity) {}

    void Visit(OBJECT* node) override;
    void VisitRMesh(RMESH* mesh) override;

    float Opacity;
};

// Visits every node, visible or not, pointing at its world matrix while its render object is
// visited.
class PROCESS_SHADOW : public OBJECT_WALKER {
public:
    void Visit(OBJECT* node) override;

    const GEOMETRY::MATRIX* pMatrix = nullptr;
};

} // namespace RENDER
