// SLIM_LOADER::RENDERATTRCREATOR: the attribute visitor through which the scene loader gives a
// built node the render-side records of its scene node's attributes: collision boxes (axis
// aligned, oriented), composite boxes with the nodes they stand for, and intersection meshes.
// Collision meshes, animated boxes and parameters have none.
#pragma once

#include "ReferenceHelper.h"
#include "SlimLIB/XAttribute.h"

namespace RENDER {
class OBJECT;
}

namespace SLIM {
class XOBJECT;
}

namespace SLIM_LOADER {

class RENDERATTRCREATOR : public SLIM::ATTRIBUTE_VISITOR {
public:
    RENDERATTRCREATOR(RENDER::OBJECT* object, SLIM::XOBJECT* node);
    ~RENDERATTRCREATOR();
    RENDERATTRCREATOR(const RENDERATTRCREATOR&) = delete;
    RENDERATTRCREATOR& operator=(const RENDERATTRCREATOR&) = delete;

    void VisitCollisionOBB(SLIM::XCOLLISIONOBB* attribute) override;
    void VisitCollisionABB(SLIM::XCOLLISIONABB* attribute) override;
    void VisitCollisionMesh(SLIM::XCOLLISIONMESH*) override {}
    void VisitAnimatedABB(SLIM::XANIMATEDABB*) override {}
    // Each name is looked for from the built node down; a name not found keeps an empty place.
    void VisitCompositeABB(SLIM::XCOMPOSITEABB* attribute) override;
    // The record's lists move into the render record.
    void VisitIntersectionMesh(SLIM::XINTERSECTIONMESH* attribute) override;
    void VisitParam(SLIM::XOBJECTPARAM*) override {}

private:
    void Append(REFERENCEABLE* attribute);

    REF_PTR<RENDER::OBJECT> Object;
    REF_PTR<SLIM::XOBJECT> Node;
};

} // namespace SLIM_LOADER
