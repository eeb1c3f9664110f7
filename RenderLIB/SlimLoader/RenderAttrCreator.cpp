/*
 * Turns each supported scene attribute into a render record and appends it to the built node's
 * attribute list; the scene loader creates one visitor per node and runs it over that node's
 * attributes. Oriented and axis-aligned boxes copy their shape and name, composite boxes also
 * resolve node names, and intersection meshes take over the record's lists.
 */
#include "RenderLIB/SlimLoader/RenderAttrCreator.h"

#include "Render/RenderObjects.h"
#include "SlimLIB/XObject.h"

namespace SLIM_LOADER {

RENDERATTRCREATOR::RENDERATTRCREATOR(RENDER::OBJECT* object, SLIM::XOBJECT* node) : Object(object), Node(node) {}

RENDERATTRCREATOR::~RENDERATTRCREATOR() = default;

void RENDERATTRCREATOR::Append(REFERENCEABLE* attribute)
{
    Object->Attributes.emplace_back(attribute);
}

void RENDERATTRCREATOR::VisitCollisionOBB(SLIM::XCOLLISIONOBB* attribute)
{
    auto* box = new RENDER::COLLISIONOBB();
    box->Frame = attribute->Frame;
    box->Vector = attribute->Vector;
    box->Name = attribute->Name;
    Append(box);
}

void RENDERATTRCREATOR::VisitCollisionABB(SLIM::XCOLLISIONABB* attribute)
{
    auto* box = new RENDER::COLLISIONABB();
    box->Box[0] = attribute->Box.Min;
    box->Box[1] = attribute->Box.Max;
    box->Name = attribute->Name;
    Append(box);
}

void RENDERATTRCREATOR::VisitCompositeABB(SLIM::XCOMPOSITEABB* attribute)
{
    auto* box = new RENDER::COMPOSITEABB();
    // The box is appended first and filled afterwards; Boxes holds two min/max pairs.
    Append(box);
    for (int i = 0; i < 2; ++i) {
        box->Box[i][0] = attribute->Boxes[i].Min;
        box->Box[i][1] = attribute->Boxes[i].Max;
    }
    for (const std::string& name : attribute->Names)
        box->Objects.push_back(Object->FindByName(name));
}

void RENDERATTRCREATOR::VisitIntersectionMesh(SLIM::XINTERSECTIONMESH* attribute)
{
    auto* mesh = new RENDER::IMESH();
    mesh->FirstList = std::move(attribute->FirstList);
    mesh->SecondList = std::move(attribute->SecondList);
    mesh->Points = std::move(attribute->Points);
    // A moved-from vector is valid but unspecified, so these clears leave the scene record's lists
    // empty for certain.
    attribute->FirstList.clear();
    attribute->SecondList.clear();
    attribute->Points.clear();
    Append(mesh);
}

} // namespace SLIM_LOADER
