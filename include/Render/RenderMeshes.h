// The parts of a mesh: the geometry (RENDER::VBIB, a vertex buffer with its optional index
// buffer), the material mesh that pairs one geometry with one material and its primitive ranges
// (RENDER::MATMESH, and RENDER::MATMESH_SW for software skinning), and the light set the light
// registry fills for a material mesh before it is drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "ReferenceHelper.h"
#include "Render/RenderInterface.h"

namespace RENDER {

class ASHADERDATA;
struct LIGHT;

// A vertex and index buffer pair made by the scene loader. Several material meshes may share one
// geometry (instanced copies do); the geometry owns its buffers and gives them back to the render
// interface when its last reference goes, so shared buffers are unloaded exactly once.
class VBIB : public REFERENCEABLE {
public:
    // `render` made the buffers and takes them back.
    explicit VBIB(RENDER_INTERFACE* render);
    ~VBIB() override;
    VBIB(const VBIB&) = delete;
    VBIB& operator=(const VBIB&) = delete;

    RENDER_INTERFACE* pRender;
    VERTEXBUFFER* pVB = nullptr;
    INDEXBUFFER* pIB = nullptr;  // null for geometry drawn without indices
};

// A list of indices under an id; material meshes keep the bone lists of the scene file in it.
struct INDEX_LIST {
    uint32_t Id = 0;
    std::vector<uint32_t> Indices;
};

constexpr int32_t MAX_OMNI_LIGHTS = 6;
constexpr int32_t MAX_PROJECTED_LIGHTS = 2;
constexpr int32_t MAX_SPOT_LIGHTS = 2;

// The registry lights a material mesh may use, pointing at the registry's own records. Refilled
// each time the mesh is drawn; valid until the registry next changes.
struct LIGHT_SET {
    int32_t NumOmni = 0;
    int32_t NumProjected = 0;
    int32_t NumSpot = 0;
    const LIGHT* Omni[MAX_OMNI_LIGHTS] = {};
    const LIGHT* Projected[MAX_PROJECTED_LIGHTS] = {};
    const LIGHT* Spot[MAX_SPOT_LIGHTS] = {};
};

// One geometry drawn with one material over its primitive ranges.
class MATMESH : public REFERENCEABLE {
public:
    // Out of line: the material's holder needs the complete shader data type.
    MATMESH();
    ~MATMESH() override;
    MATMESH(const MATMESH&) = delete;
    MATMESH& operator=(const MATMESH&) = delete;

    // Gives the device resources back: the material's textures are released and the material
    // dropped, and the geometry is dropped (its buffers go when no other mesh shares it).
    // A second call finds nothing left to give back.
    void Unload();
    // A new material mesh for an instanced copy: the geometry shared, the ranges and bone
    // lists copied, and a new standard material filled from this one's.
    MATMESH* InstanceCopy() const;

    REF_PTR<ASHADERDATA> pMaterial;  // in practice a RENDER::SHADERDATA
    REF_PTR<VBIB> pGeometry;
    std::vector<PRIMITIVE_RANGE> Ranges;
    std::vector<INDEX_LIST> BoneLists;
    LIGHT_SET Lights;
};

// The material mesh of a software-skinned mesh: a material, two geometries and the skinning data
// of the loader.
class MATMESH_SW : public REFERENCEABLE {
public:
    MATMESH_SW();
    ~MATMESH_SW() override;
    MATMESH_SW(const MATMESH_SW&) = delete;
    MATMESH_SW& operator=(const MATMESH_SW&) = delete;

    // Drops the material (its textures stay with their other holders) and the second geometry,
    // the one whose device buffers are drawn.
    void Unload();
    // As MATMESH::InstanceCopy, sharing both geometries.
    MATMESH_SW* InstanceCopy() const;

    REF_PTR<ASHADERDATA> pMaterial;
    REF_PTR<VBIB> pGeometry[2];
    std::vector<PRIMITIVE_RANGE> Ranges;
    std::vector<INDEX_LIST> BoneLists;
};

} // namespace RENDER
