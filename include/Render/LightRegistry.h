// RENDER::LIGHT_REGISTRY: a light record (RENDER::LIGHT) for every light of every loaded tree.
//
//   registry.AddLights(root);        // after the scene loader built the tree
//   registry.Update();               // once per frame, from the world matrices of the light nodes
//   registry.CollectLights(node, m); // the lights a material mesh may use when it is drawn
//   registry.RemoveLights(root);     // before the tree is unloaded
//
// The registry keeps plain pointers to the tree: a tree's lights must be removed before the
// tree goes. The records the light sets point at stay valid until the registry next changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Render/RenderLight.h"
#include "Render/RenderVisitors.h"

namespace RENDER {

// A light as registered: the root of the tree it was registered with, the node carrying it and
// the light itself. The same light reached through two trees has two keys.
struct LIGHT_KEY {
    OBJECT* pRoot = nullptr;
    OBJECT* pNode = nullptr;
    RLIGHT* pLight = nullptr;

    bool operator==(const LIGHT_KEY& other) const
    {
        return pRoot == other.pRoot && pNode == other.pNode && pLight == other.pLight;
    }
};

// 32-bit FNV-1a of the four low bytes (lowest first) of root ^ node ^ light.
struct LIGHT_KEY_HASH {
    size_t operator()(const LIGHT_KEY& key) const;
};

// The light the application hands to SetLights every frame: a directional light of the sun's
// colour (four floats as stored) shining along the sun direction made unit length; every other
// field zero. A zero direction stays zero rather than becoming NaN.
LIGHT MakeSunLight(const float color[4], const GEOMETRY::V3& direction);

// cos(x) from the 8192-entry sine table: entry (round(x / 2pi x 8192) + 2048) mod 8192.
float TableCos(float x);
// Entry i of the table: sin(2pi i / 8192) to six decimal places.
float SineTableEntry(uint32_t i);

class LIGHT_REGISTRY {
public:
    using MAP = std::unordered_map<LIGHT_KEY, LIGHT, LIGHT_KEY_HASH>;
    static constexpr size_t INITIAL_BUCKETS = 8;

    LIGHT_REGISTRY();
    ~LIGHT_REGISTRY();
    LIGHT_REGISTRY(const LIGHT_REGISTRY&) = delete;
    LIGHT_REGISTRY& operator=(const LIGHT_REGISTRY&) = delete;

    // Registers every light of the tree below root (visible or not); a light already
    // registered under the same key stays as it is. Values come at the next Update.
    void AddLights(OBJECT* root);
    // Removes every light of that tree; lights that are not registered are passed over.
    void RemoveLights(OBJECT* root);
    // Removes every light and starts again with the initial bucket count.
    void Clear();
    // Recomputes every record from its node's current world matrix.
    void Update();
    // Fills the mesh's light set with the first lights of each kind in the order they were
    // registered: up to 6 omni, 2 projected and 2 spot lights. `object` is not used.
    void CollectLights(OBJECT* object, MATMESH* mesh);

    // For the tree walkers.
    void Register(const LIGHT_KEY& key);
    void Unregister(const LIGHT_KEY& key);

    const MAP& Records() const { return Lights; }

private:
    MAP Lights;
    // The map's entries in the order they were registered, which Update and CollectLights follow.
    // The map's own order comes from the hashes of the keys' addresses, which change from run to
    // run: which lights a mesh gets, and the order its program adds them up in, would change with
    // them, and two runs of one show would not draw the same pictures.
    std::vector<MAP::value_type*> Registered;
};

// The tree walkers behind AddLights and RemoveLights: every node, visible or not, in depth-first
// order; each light met is registered or removed under the key {root, current node, light}.
class LIGHT_WALKER : public OBJECT_WALKER {
public:
    void Visit(OBJECT* node) override;

    LIGHT_REGISTRY* pRegistry;
    OBJECT* pRoot;
    OBJECT* pCurrent = nullptr;

protected:
    LIGHT_WALKER(LIGHT_REGISTRY* registry, OBJECT* root) : pRegistry(registry), pRoot(root) {}
    ~LIGHT_WALKER() = default;
    LIGHT_KEY KeyOf(RLIGHT* light) const { return LIGHT_KEY{pRoot, pCurrent, light}; }
};

class ADD_LIGHT_VISITOR : public LIGHT_WALKER {
public:
    ADD_LIGHT_VISITOR(LIGHT_REGISTRY* registry, OBJECT* root) : LIGHT_WALKER(registry, root) {}
    void VisitRLight(RLIGHT* light) override;
};

class REMOVE_LIGHT_VISITOR : public LIGHT_WALKER {
public:
    REMOVE_LIGHT_VISITOR(LIGHT_REGISTRY* registry, OBJECT* root) : LIGHT_WALKER(registry, root) {}
    void VisitRLight(RLIGHT* light) override;
};

} // namespace RENDER
