#include "Render/RenderObjects.h"

#include "Render/OneFrame.h"

namespace RENDER {

RLIGHT::RLIGHT(SCENE_OWNER* owner) : pOwner(owner) {}

RLIGHT::~RLIGHT() { ReleaseRef(pProjectionFrame); }

void RLIGHT::Unload() { ReleaseRef(pProjectionFrame); }

void RLIGHT::Instance(OBJECT*, ROBJECT*& out, const bool*) { AssignRef<ROBJECT>(out, this); }

} // namespace RENDER
