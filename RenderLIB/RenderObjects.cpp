#include "Render/RenderObjects.h"

#include "Core/Geometry/PIIIAlgebra.h"

namespace RENDER {

OBJECT::OBJECT(APPLICATION* owner) : pOwner(owner) {}

OBJECT::~OBJECT()
{
    ReleaseRef(pRenderObject);
    for (OBJECT*& child : Children) {
        // A child kept alive elsewhere must not point back at a freed parent.
        if (child && child->pParent == this)
            child->pParent = nullptr;
        ReleaseRef(child);
    }
    for (REFERENCEABLE*& attribute : Attributes)
        ReleaseRef(attribute);
}

OBJECT* OBJECT::FindByName(const std::string& name)
{
    OBJECT* found = nullptr;
    FindByNameRaw(name, found);
    return TakeRef(found);
}

void OBJECT::FindByNameRaw(const std::string& name, OBJECT*& out)
{
    if (Name == name) {
        out = this;
        return;
    }
    for (OBJECT* child : Children)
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
    for (OBJECT* child : Children)
        if (child)
            child->UpdateTransforms();
}

void OBJECT::Unload()
{
    if (pRenderObject)
        pRenderObject->Unload();
    for (OBJECT* child : Children)
        if (child)
            child->Unload();
}

void OBJECT::SetRenderObject(ROBJECT* renderObject) { AssignRef(pRenderObject, renderObject); }

void OBJECT::AddChild(OBJECT* child)
{
    child->pParent = this;
    Children.push_back(TakeRef(child));
}

void RDUMMY::Instance(OBJECT*, ROBJECT*& out, const bool*) { AssignRef<ROBJECT>(out, this); }

COMPOSITEABB::~COMPOSITEABB()
{
    for (OBJECT*& object : Objects)
        ReleaseRef(object);
}

} // namespace RENDER
