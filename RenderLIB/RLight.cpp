#include "Render/RenderObjects.h"

#include "MeshMaterials.h"

namespace RENDER {

RLIGHT::RLIGHT(APPLICATION* owner) : pOwner(owner) {}

RLIGHT::~RLIGHT() { ReleaseFrame(pProjectionFrame); }

void RLIGHT::Unload() { ReleaseFrame(pProjectionFrame); }

void RLIGHT::Instance(OBJECT*, ROBJECT*& out, const bool*) { AssignRef<ROBJECT>(out, this); }

} // namespace RENDER
