/*
 * A light unloads by dropping its projection frame, and every instance request hands back this
 * same light.
 */
#include "Render/RenderObjects.h"

namespace RENDER {

RLIGHT::RLIGHT(SCENE_OWNER* owner) : pOwner(owner) {}

void RLIGHT::Unload() { pProjectionFrame.reset(); }

void RLIGHT::Instance(OBJECT*, REF_PTR<ROBJECT>& out, const bool*) { out = this; }

} // namespace RENDER
