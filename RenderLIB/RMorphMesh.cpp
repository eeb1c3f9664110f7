#include "Render/RenderObjects.h"

namespace RENDER {

namespace {

// Each target's place stays in its list: the morph controllers index the lists by target.
void ReleaseTargets(std::vector<MORPH_TARGET_LIST>& lists)
{
    for (MORPH_TARGET_LIST& targets : lists)
        for (REF_PTR<VBIB>& target : targets)
            target.reset();
}

} // namespace

RMORPHMESH::RMORPHMESH(SCENE_OWNER* owner) : RMESH(owner) {}

void RMORPHMESH::Unload()
{
    RMESH::Unload();
    ReleaseTargets(MorphTargets);
}

RMORPHSKINMESH::RMORPHSKINMESH(SCENE_OWNER* owner) : RSKINMESH(owner) {}

void RMORPHSKINMESH::Unload()
{
    RSKINMESH::Unload();
    ReleaseTargets(MorphTargets);
}

} // namespace RENDER
