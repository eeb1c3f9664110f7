// GAME::NODE_OFFSCREEN: the base of the items that are not part of a slide's tree: render targets,
// transparency groups, off-screen video and sound players. The slide manager keeps them by name in
// its off-screen registry and steps them every frame; slides call the activation hooks of their
// groups and sound players. GAME::NODE_OFFSCREEN_VISITOR visits them by class.
//
//   REF_PTR<GAME::NODE_OFFSCREEN> copy;
//   source->CreateInstance(copy);      // a blank item of the source's class
//   copy->Assign(source);              // its settings
#pragma once

#include <cstdint>
#include <string>

#include "ReferenceHelper.h"
#include "SlideNodesLIB/Nodes/Node.h"

namespace RENDER {
class TEXTURE;
}

namespace GAME {

class GROUPNODES_TRANSPARENCY;
class NODE_OFFSCREEN;
class NODE_OFFSCREEN_VIDEO;
class NODE_OWNER;
class NODE_SOUND_PLAYER;
class RENDER_TARGET_NODE;

enum NODE_OFFSCREEN_KIND : int32_t {
    OFFSCREEN_KIND_VIDEO = 0,
    OFFSCREEN_KIND_SOUND_PLAYER = 1,
    OFFSCREEN_KIND_RENDER_TARGET = 2,
    OFFSCREEN_KIND_TRANSPARENCY_GROUP = 3,
};

// Operations over off-screen items; each takes its class and forwards to VisitOffscreen unless a
// visitor overrides it.
class NODE_OFFSCREEN_VISITOR {
public:
    virtual void VisitOffscreen(NODE_OFFSCREEN* item) = 0;
    virtual void VisitTransparencyGroup(GROUPNODES_TRANSPARENCY* item);
    virtual void VisitRenderTarget(RENDER_TARGET_NODE* item);
    virtual void VisitSoundPlayer(NODE_SOUND_PLAYER* item);
    virtual void VisitOffscreenVideo(NODE_OFFSCREEN_VIDEO* item);

protected:
    ~NODE_OFFSCREEN_VISITOR() = default;
};

class NODE_OFFSCREEN : public NODE_BASE_STATES {
public:
    NODE_OFFSCREEN(int32_t kind, const std::string& name, NODE_OWNER* owner);

    const std::string& GetName() const override { return Name; }
    void SetName(const std::string& name) override;
    // A new item of the same class with the same owner and default settings.
    virtual void CreateInstance(REF_PTR<NODE_OFFSCREEN>& out) = 0;
    // Hooks the slide calls on its groups and sound players; every class leaves them empty.
    virtual void OnResetAnimation() = 0;
    virtual void OnActivate() = 0;
    virtual void OnDeactivate() = 0;
    // Gives back what the item holds.
    void ReleaseResources() override = 0;
    // Per frame, for every item of the off-screen registry.
    virtual void Update(double step, double time);
    // The item's texture (a new reference in the holder), or null.
    virtual void GetTexture(RENDER::TEXTURE*& texture);
    virtual void Accept(NODE_OFFSCREEN_VISITOR& visitor) = 0;

    int32_t GetKind() const { return Kind; }
    NODE_OWNER* GetOwner() const override { return pOwner; }

    int32_t Kind; // NODE_OFFSCREEN_KIND
    std::string Name;
    NODE_OWNER* pOwner;
};

} // namespace GAME
