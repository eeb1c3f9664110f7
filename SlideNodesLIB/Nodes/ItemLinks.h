// GAME::NODE_BASE_STATES, the base of every item and off-screen item, and the counted links between
// items: which of them keep an item in the show, and how the slide manager tells what the show
// no longer reaches.
//
// An item is reached when a top of the show holds it, or when a reached item holds it. Every
// counted reference one item keeps on another is one of two kinds, and the kind is in its type:
//
// Holds: the holder keeps the item in the show for as long as the holder is in it.
//   - a child list its children (CHILD_LIST; the child knows each place it takes, GetListers)
//   - a slide its containers, its transparency groups, its sound players and its saved active
//     items (SLIDE_NODE, NODE_NAME_MAP)
//   - an item that shows another's texture its source (IMAGE_EX_SOURCE: extended image, quad)
//   - a line its point sources (LINE_NODE)
//   - an item its alpha source and the transparency groups it belongs to (NODE)
//   - a transparency group its members (GROUPNODES)
//   Each of these but the child lists is a HELD_REF, which also tells the held item who holds it.
//
// Served links: counted, but they hold nothing. They are how an item finds the one it serves.
//   - a child's parent (NODE::Parent)
//   - a texture source's list of consumers, a copy's shared list included (TEXTURE_CONSUMERS)
//   Each of these is a SERVED_REF.
//
// Tops: any other counted reference to an item is one the links between items do not explain,
// and the item is then a top of the show. The slide manager keeps its tops so: the item and
// off-screen registries, the two slide lists, the queued render requests, the environment node and
// the statistics slide and text. So is a caller holding an item across a script call, and so is
// any counted holder that a later change adds without saying which kind it is: such a holder
// keeps the item, it never frees it. Counted references to what is not an item (textures, buffers,
// fonts, tasks, controllers) play no part.
//
// Whatever cuts a hold tells the item held, which becomes a candidate of the next reach check:
//   - a child list losing an entry (CHILD_LIST), a HELD_REF let go or pointed elsewhere: through
//     CutFrom, which also tells the reach memo (ReachMemo.h) which holder let go;
//   - a top letting go (a registry entry replaced or erased, a slide leaving its list, a render
//     request served or dropped): through LeftByTop. Its callers are the registries
//     (SlideRegistries.cpp), the slide lists (SlideList.cpp) and the render requests
//     (SlideRender.cpp, served or dropped);
//   - any top a reach check stopped at (an engine frame holding the item for a script call, a
//     holder the rule does not list, a registry entry): the item hears its own references drop,
//     and the drop that leaves it a top no longer makes it a candidate (ReferenceDropped) and has
//     the reach memo forget what it found through the item. Every way the memo keeps ends at such
//     a top, so the memo stays true whoever the top's holders are.
// The slide manager looks at the candidates, going up from each through what holds it, and
// releases what nothing reaches (SlideReach.cpp): at both edges of every script function, so that
// no script meets such an item, and before each frame draws and after each loading step, for the
// holds the engine cuts itself. The one exception is an item the engine holds while it runs a
// callback of that item (its action, say): the engine's hold makes it a top until the callback
// returns, and it goes at the next edge or frame after that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ReferenceHelper.h"
#include "SlideNodesLIB/Nodes/ReachMemo.h"

namespace GAME {

class NODE;
class NODE_OWNER;
class REACH_CANDIDATES;

// The base of the items and of the off-screen items. Its operations: Assign (copy from another
// object of the same class; empty here), GetName, SetName, RemoveTextureConsumer (empty here),
// ReleaseResources.
//
// Whoever lets an item go normally calls ReleaseResources first. When the last reference goes
// without that (an item whose registry entry was replaced or erased, a copy dropped half made),
// the item gives its resources back then, before it is deleted: a texture, buffer or font never
// outlives its item in a renderer or cache that still counts it as held.
class NODE_BASE_STATES : public REFERENCEABLE {
public:
    NODE_BASE_STATES() = default;
    // Leaves the reach candidates it waits among.
    ~NODE_BASE_STATES() override;
    NODE_BASE_STATES(const NODE_BASE_STATES&) = delete;
    NODE_BASE_STATES& operator=(const NODE_BASE_STATES&) = delete;

    virtual void Assign(NODE_BASE_STATES* source);
    virtual const std::string& GetName() const = 0;
    virtual void SetName(const std::string& name) = 0;
    // A texture source forgets a consumer; only sources override it.
    virtual void RemoveTextureConsumer(NODE* consumer);
    // Gives back what the item holds. It may run more than once on one item: DeleteSelf runs it
    // again on an item whose holder already did, and two holders may both release it. So every
    // class leaves nothing behind that a second call would give back again: each pointer it
    // gave back is null and each list empty.
    virtual void ReleaseResources() = 0;
    // Lets go of what ReleaseResources would release along with this item (an item's children, a
    // slide's containers) without releasing it: what the show still reaches stays whole, and what
    // it does not goes in its own turn. The cut entries come back to the caller, held.
    virtual void DetachHeldItems(std::vector<REF_PTR<NODE>>& detached);

    // The last reference went. The first time, the item lets go of what it would release with it
    // (DetachHeldItems: those items may have other holders), then ReleaseResources runs (once
    // more, if a holder already ran it) and the item is deleted after it; should the release hand
    // the item to a new holder, it is deleted when that holder lets it go, without a second release.
    // Items whose last reference goes meanwhile go after it, in turn, not inside it.
    void DeleteSelf() override;

    // --- Reach ---
    virtual NODE_OWNER* GetOwner() const = 0;
    // The items that hold this one through a HELD_REF, each with its number of such holds. The
    // child lists that hold an item are its listers (NODE::GetListers).
    const std::unordered_map<NODE_BASE_STATES*, uint32_t>& GetHolders() const { return Holders; }
    // The references the links between items do not explain (see the top of this file): above 0,
    // the item is a top of the show. Below 0 would mean links counted wrong; the reach check
    // keeps such an item too.
    int64_t UnexplainedReferences() const;
    // The holder let go of one hold of this item, which may have lost what made the show reach
    // it: the slide manager looks at it at the next reach check. An item about to go with its last
    // reference is not marked.
    void CutFrom(const NODE_BASE_STATES& holder);
    // A top of the show (see the top of this file) let go of the item: it is marked as above.
    void LeftByTop();

protected:
    // The places the item takes in child lists; none for an off-screen item.
    virtual size_t ListedPlaces() const { return 0; }

private:
    // What DeleteSelf does the first time.
    void GoWithLastReference();
    // The slide manager looks at the item at the next reach check (see CutFrom).
    void MarkReachCandidate();
    // A top the reach check stopped at hears each reference it drops, until it is a top no longer.
    void HearDrops() { bHearsDrops = true; }
    void ReferenceDropped() override;

    friend class ITEM_LINKS;
    friend class REACH_CANDIDATES;
    friend class REACH_MEMO;

    bool bLastReferenceGone = false;
    std::unordered_map<NODE_BASE_STATES*, uint32_t> Holders;
    uint32_t HeldReferences = 0;   // the sum of Holders
    uint32_t ServedReferences = 0; // SERVED_REFs naming this item
    REACH_CANDIDATES* pWaitingIn = nullptr;
    size_t WaitingAt = 0;
    REACH_MEMO_ENTRY MemoEntry;
};

// The bookkeeping both kinds of link share: each takes or drops its reference through here, and
// the counts above follow.
class ITEM_LINKS {
public:
    static void Hold(NODE_BASE_STATES& holder, NODE_BASE_STATES* item);
    // The hold goes; the item becomes a reach candidate, then the reference is released.
    static void Unhold(NODE_BASE_STATES& holder, NODE_BASE_STATES* item);
    static void Serve(NODE_BASE_STATES* item);
    static void Unserve(NODE_BASE_STATES* item);
};

// A counted reference through which one item holds another. It belongs to its holder for good:
// assigning another to it, by copy or by move, keeps this one's holder and takes the other's item.
// Made by moving another, it takes over that one's holder with its item: that is what a holder's
// vector of them does as it grows. Move one only among the fields of its own holder; anywhere
// else, make a new one on the new holder and assign.
//
//   HELD_REF<NODE_BASE_STATES> AlphaSource{*this};
//   AlphaSource.reset(target);          // this item holds the target
template <class T> class HELD_REF {
public:
    explicit HELD_REF(NODE_BASE_STATES& holder, T* item = nullptr) : pHolder(&holder) { reset(item); }
    HELD_REF(HELD_REF&& other) noexcept : pHolder(other.pHolder), p(std::exchange(other.p, nullptr)) {}
    HELD_REF(const HELD_REF&) = delete;
    ~HELD_REF() { reset(); }
    HELD_REF& operator=(const HELD_REF& other)
    {
        reset(other.p);
        return *this;
    }
    HELD_REF& operator=(HELD_REF&& other)
    {
        if (this == &other)
            return *this;
        if (pHolder != other.pHolder) {
            reset(other.p);
            other.reset();
            return *this;
        }
        T* previous = std::exchange(p, std::exchange(other.p, nullptr));
        if (previous)
            ITEM_LINKS::Unhold(*pHolder, previous);
        return *this;
    }

    // Holds the item instead (null: nothing), the new hold taken before the old one goes.
    void reset(T* item = nullptr)
    {
        if (item)
            ITEM_LINKS::Hold(*pHolder, item);
        T* previous = std::exchange(p, item);
        if (previous)
            ITEM_LINKS::Unhold(*pHolder, previous);
    }
    T* get() const { return p; }
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
    explicit operator bool() const { return p != nullptr; }

private:
    NODE_BASE_STATES* pHolder;
    T* p = nullptr;
};

// A counted reference to an item this one serves: it keeps the item alive but does not hold it
// in the show. Copies are plain copies.
template <class T> class SERVED_REF {
public:
    SERVED_REF() = default;
    explicit SERVED_REF(T* item) { reset(item); }
    SERVED_REF(const SERVED_REF& other) { reset(other.p); }
    SERVED_REF(SERVED_REF&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
    ~SERVED_REF() { reset(); }
    SERVED_REF& operator=(const SERVED_REF& other)
    {
        reset(other.p);
        return *this;
    }
    SERVED_REF& operator=(SERVED_REF&& other) noexcept(false)
    {
        if (this != &other) {
            T* previous = std::exchange(p, std::exchange(other.p, nullptr));
            if (previous)
                ITEM_LINKS::Unserve(previous);
        }
        return *this;
    }

    void reset(T* item = nullptr)
    {
        if (item)
            ITEM_LINKS::Serve(item);
        T* previous = std::exchange(p, item);
        if (previous)
            ITEM_LINKS::Unserve(previous);
    }
    T* get() const { return p; }
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
    explicit operator bool() const { return p != nullptr; }

private:
    T* p = nullptr;
};

} // namespace GAME
