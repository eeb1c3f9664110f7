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

RMORPHMESH::RMORPHMESH(APPLICATION* owner) : RMESH(owner) {}

RMORPHMESH::~RMORPHMESH() { ReleaseTargets(MorphTargets); }

RMORPHSKINMESH::RMORPHSKINMESH(APPLICATION* owner) : RSKINMESH(owner) {}

RMORPHSKINMESH::~RMORPHSKINMESH() { ReleaseTargets(MorphTargets); }

} // namespace RENDER
