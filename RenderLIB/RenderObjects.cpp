#include "Render/RenderObjects.h"

#include "Core/Geometry/PIIIAlgebra.h"

namespace RENDER {

OBJECT::OBJECT(SCENE_OWNER* owner) : pOwner(owner) {}

// The holders then release the attributes, the children and the render object, in that order.
// Any order would do: the composite boxes among the attributes hold nodes of this subtree as
// the children do, and the bone table of a skinned render object points at nodes without
// holding them and is not read while it is released.
OBJECT::~OBJECT()
{
    // A child kept alive elsewhere must not point back at a freed parent.
    for (const REF_PTR<OBJECT>& child : Children)
        if (child && child->pParent == this)
            child->pParent = nullptr;
}

REF_PTR<OBJECT> OBJECT::FindByName(const std::string& name)
{
    OBJECT* found = nullptr;
    FindByNameRaw(name, found);
    return found;
}

void OBJECT::FindByNameRaw(const std::string& name, OBJECT*& out)
{
    if (Name == name) {
        out = this;
        return;
    }
    for (const REF_PTR<OBJECT>& child : Children)
        if (child)
            child->FindByNameRaw(name, out);
}

OBJECT* OBJECT::Root()
{
    OBJECT* root = this;
    while (root->pParent)
        root = root->pParent;
    return root;
}

void OBJECT::UpdateTransforms()
{
    if (pParent)
        PIII_ALGEBRA::pTable->Multiply(Local, pParent->World, World);
    else
        World = Local;
    for (const REF_PTR<OBJECT>& child : Children)
        if (child)
            child->UpdateTransforms();
}

void OBJECT::Unload()
{
    if (pRenderObject)
        pRenderObject->Unload();
    for (const REF_PTR<OBJECT>& child : Children)
        if (child)
            child->Unload();
}

void OBJECT::SetRenderObject(ROBJECT* renderObject) { pRenderObject = renderObject; }

void OBJECT::AddChild(OBJECT* child)
{
    child->pParent = this;
    Children.emplace_back(child);
}

void RDUMMY::Instance(OBJECT*, REF_PTR<ROBJECT>& out, const bool*) { out = this; }

} // namespace RENDER
