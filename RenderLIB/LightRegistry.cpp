/*
 * Keeps a registry of scene lights, keyed by root, node and light pointer, and turns each light
 * into a LIGHT record for meshes to draw with. Visitors walk an object tree and call Register or
 * Unregister for each light. Register adds a map entry plus a pointer to it in Registered, and
 * that vector sets the order in which Update refreshes records and CollectLights hands them out.
 * Update recomputes records from each node's world matrix, so it must run before CollectLights for
 * the records to be current.
 */
#include "Render/LightRegistry.h"

#include <algorithm>
#include <cstring>

#include "Core/Geometry/FastTrig.h"
#include "Render/OneFrame.h"

namespace RENDER {

size_t LIGHT_KEY_HASH::operator()(const LIGHT_KEY& key) const
{
    // The three pointers are mixed by XOR, cut to 32 bits, and hashed as four bytes with FNV-1a,
    // so equal keys always give equal hashes.
    const uint32_t mixed = uint32_t(uintptr_t(key.pRoot) ^ uintptr_t(key.pNode) ^ uintptr_t(key.pLight));
    uint32_t hash = 0x811C9DC5u;
    for (int byte = 0; byte < 4; ++byte) {
        hash ^= (mixed >> (8 * byte)) & 0xFFu;
        hash *= 16777619u;
    }
    return hash;
}

namespace {

void SetVector(float* out, const GEOMETRY::V3& v, float w)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = w;
}

// 1 / r^2 for the distance attenuation 1 - d^2 / r^2. A light of range 0 has no reach to divide
// by: it is left unattenuated rather than given an infinite term.
float InverseSquaredRange(float range)
{
    const float squared = range * range;
    return squared > 0.0f ? 1.0f / squared : 0.0f;
}

void SetColor(LIGHT& record, const RLIGHT& light, float w)
{
    for (int i = 0; i < 3; ++i)
        record.Color[i] = light.Color[i] * light.Intensity;
    record.Color[3] = w;
}

void SetProjectionMap(LIGHT& record, const RLIGHT& light)
{
    record.pProjectionMap.reset(light.pProjectionFrame ? light.pProjectionFrame->GetTexture() : nullptr);
}

void UpdateRecord(const LIGHT_KEY& key, LIGHT& record)
{
    const GEOMETRY::MATRIX& world = key.pNode->World;
    const RLIGHT& light = *key.pLight;
    const GEOMETRY::V3 axisZ = world.GetRow(2);
    // The longest axis sets the scale. Rows of length 1, 1 and 2 with a range of 10 give 1 / 20^2
    // = 0.0025.
    const float scale = std::max({Length(world.GetRow(0)), Length(world.GetRow(1)), Length(axisZ)});
    const float attenuation = InverseSquaredRange(scale * light.Range);

    switch (record.Type) {
    case LIGHT_DIRECTIONAL:
        SetVector(record.Position, Normalize(axisZ), 15.0f);
        SetColor(record, light, 1.0f);
        break;
    case LIGHT_OMNI:
        SetVector(record.Position, world.GetRow(3), 15.0f);
        SetColor(record, light, attenuation);
        break;
    case LIGHT_SPOT:
    case LIGHT_PROJECTED: {
        SetVector(record.Position, world.GetRow(3), 15.0f);
        SetColor(record, light, attenuation);
        SetVector(record.SpotDirection, Normalize(axisZ), 1.0f);
        // The angles are halved to give half-angles. With falloff 1.0 and hotspot 0.5, outer is
        // cos 0.5 = 0.878 and inner is cos 0.25 = 0.969, so Cone[1] is about 1 / 0.091 = 11.
        const float outer = TableCos(light.Falloff * 0.5f);
        const float inner = TableCos(light.Hotspot * 0.5f);
        record.Cone[0] = outer;
        record.Cone[1] = 1.0f / (inner - outer);
        record.Cone[2] = 0.0f;
        record.Cone[3] = 1.0f;
        // The record points at the node's matrix, so the pointer is valid only while the node
        // lives.
        record.pNodeMatrix = &world;
        if (record.Type == LIGHT_PROJECTED)
            SetProjectionMap(record, light);
        break;
    }
    default:
        // The type comes from the scene file unchecked; an unknown one keeps its zero record.
        break;
    }
}

template <int32_t CAPACITY>
void Take(const LIGHT* (&slots)[CAPACITY], int32_t& count, const LIGHT& record)
{
    // Lights beyond the capacity are dropped silently, so the first ones registered win.
    if (count < CAPACITY)
        slots[count++] = &record;
}

} // namespace

float SineTableEntry(uint32_t i)
{
    return GEOMETRY::FastSinTableEntry(i);
}

// x / 2pi + 1536.25 lies in [1024, 2048) for any cone angle, where one unit of the lowest 13
// mantissa bits is 1/8192: those bits are the rounded table index of x, plus the quarter turn
// (2048) that turns the sine into a cosine.
float TableCos(float x)
{
    const float shifted = x * 0.159155f + 1536.25f;
    uint32_t bits = 0;
    std::memcpy(&bits, &shifted, sizeof(bits));
    return GEOMETRY::FastSinTableEntry(bits);
}

LIGHT MakeSunLight(const float color[4], const GEOMETRY::V3& direction)
{
    LIGHT sun;
    sun.Type = LIGHT_DIRECTIONAL;
    for (int i = 0; i < 4; ++i)
        sun.Color[i] = color[i];
    const float length = Length(direction);
    // A zero direction has no length to divide by and is stored unchanged.
    SetVector(sun.Position, length > 0.0f ? direction * (1.0f / length) : direction, 0.0f);
    return sun;
}

LIGHT_REGISTRY::LIGHT_REGISTRY() : Lights(INITIAL_BUCKETS) {}

LIGHT_REGISTRY::~LIGHT_REGISTRY() { Clear(); }

void LIGHT_REGISTRY::AddLights(OBJECT* root)
{
    if (!root)
        return;
    ADD_LIGHT_VISITOR visitor(this, root);
    root->Accept(&visitor);
}

void LIGHT_REGISTRY::RemoveLights(OBJECT* root)
{
    if (!root)
        return;
    REMOVE_LIGHT_VISITOR visitor(this, root);
    root->Accept(&visitor);
}

void LIGHT_REGISTRY::Clear()
{
    // Registered holds pointers into Lights, so it is emptied first. Swapping with a fresh map
    // also brings the bucket count back to INITIAL_BUCKETS, which clear() alone would not do.
    Registered.clear();
    MAP fresh(INITIAL_BUCKETS);
    Lights.swap(fresh);
}

void LIGHT_REGISTRY::Update()
{
    for (MAP::value_type* entry : Registered)
        UpdateRecord(entry->first, entry->second);
}

void LIGHT_REGISTRY::CollectLights(OBJECT*, MATMESH* mesh)
{
    LIGHT_SET& set = mesh->Lights;
    // The counts restart on every call. Directional lights are not collected, and the first
    // parameter is unused.
    set.NumOmni = set.NumProjected = set.NumSpot = 0;
    for (const MAP::value_type* entry : Registered) {
        const LIGHT& record = entry->second;
        if (record.Type == LIGHT_OMNI)
            Take(set.Omni, set.NumOmni, record);
        else if (record.Type == LIGHT_PROJECTED)
            Take(set.Projected, set.NumProjected, record);
        else if (record.Type == LIGHT_SPOT)
            Take(set.Spot, set.NumSpot, record);
    }
}

void LIGHT_REGISTRY::Register(const LIGHT_KEY& key)
{
    // A light that is already registered is left as it is, so walking the same tree twice adds
    // nothing.
    if (Lights.count(key))
        return;
    LIGHT record;
    record.Type = key.pLight->LightType;
    record.Hotspot = key.pLight->Hotspot;
    record.Falloff = key.pLight->Falloff;
    record.bEnabled = true;
    // The map's entries keep their place in memory when it grows.
    Registered.push_back(&*Lights.emplace(key, record).first);
}

void LIGHT_REGISTRY::Unregister(const LIGHT_KEY& key)
{
    const auto found = Lights.find(key);
    if (found == Lights.end())
        return;
    // The pointer is taken from the map entry before that entry is erased, so Registered keeps no
    // pointer to a freed entry.
    Registered.erase(std::find(Registered.begin(), Registered.end(), &*found));
    Lights.erase(found);
}

void LIGHT_WALKER::Visit(OBJECT* node)
{
    pCurrent = node;
    WalkInto(node);
}

void ADD_LIGHT_VISITOR::VisitRLight(RLIGHT* light) { pRegistry->Register(KeyOf(light)); }

void REMOVE_LIGHT_VISITOR::VisitRLight(RLIGHT* light) { pRegistry->Unregister(KeyOf(light)); }

} // namespace RENDER
