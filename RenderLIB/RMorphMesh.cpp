#include "Render/RenderObjects.h"

namespace RENDER {

namespace {

void ReleaseTargets(std::vector<MORPH_TARGET_LIST>& lists)
{
    for (MORPH_TARGET_LIST& targets : lists)
        for (VBIB*& target : targets)
            ReleaseRef(target);
}

} // namespace

RMORPHMESH::RMORPHMESH(SCENE_OWNER* owner) : RMESH(owner) {}

RMORPHMESH::~RMORPHMESH() { ReleaseTargets(MorphTargets); }

void RMORPHMESH::Unload()
{
    RMESH::Unload();
    ReleaseTargets(MorphTargets);
}

RMORPHSKINMESH::RMORPHSKINMESH(SCENE_OWNER* owner) : RSKINMESH(owner) {}

RMORPHSKINMESH::~RMORPHSKINMESH() { ReleaseTargets(MorphTargets); }

void RMORPHSKINMESH::Unload()
{
    RSKINMESH::Unload();
    ReleaseTargets(MorphTargets);
}

} // namespace RENDER
