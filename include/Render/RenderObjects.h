// Render-object trees: a loaded 3D scene is a tree of RENDER::OBJECT nodes, each with a name, a
// local and a world matrix, children and at most one render object (RENDER::ROBJECT): a static
// mesh, a skinned mesh, a morph mesh, a light or an empty placeholder.
//
// Trees are walked with double-dispatch visitors: an object visitor visits nodes, and a node's
// render object calls the operation of its kind on a render-object visitor. The renderer's own
// walks (drawing, opacity, lights) are in "Render/RenderVisitors.h" and "Render/LightRegistry.h".
//
// Everything here is reference counted (REFERENCEABLE). What a node or a render object keeps
// alive sits in a REF_PTR; the raw pointers hold no reference (the parent back pointer, the bone
// table).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Geometry/Matrix.h"
#include "Core/NewBug/NewBug.h"
#include "ReferenceHelper.h"
#include "Render/OneFrame.h"
#include "Render/RenderMeshes.h"
#include "Render/SceneOwner.h"

namespace RENDER {

class OBJECT;
class ROBJECT;
class RMESH;
class RSKINMESH;
class RSKINMESH_SW;
class RMORPHMESH;
class RMORPHSKINMESH;
class RLIGHT;
class RDUMMY;

class OBJECT_VISITOR {
public:
    virtual void Visit(OBJECT* node) = 0;

protected:
    ~OBJECT_VISITOR() = default;
};

// One operation per render-object kind; the base versions do nothing.
class ROBJECT_VISITOR {
public:
    virtual void VisitRSkinMeshSW(RSKINMESH_SW*) {}
    virtual void VisitRLight(RLIGHT*) {}
    virtual void VisitRMorphSkinMesh(RMORPHSKINMESH*) {}
    virtual void VisitRMorphMesh(RMORPHMESH*) {}
    virtual void VisitRSkinMesh(RSKINMESH*) {}
    virtual void VisitRMesh(RMESH*) {}
    virtual void VisitRDummy(RDUMMY*) {}

protected:
    ~ROBJECT_VISITOR() = default;
};

// Scene-loader kind codes of the record a node was converted from.
enum OBJECT_KIND : int32_t {
    OBJECT_KIND_NOT_SET = -1,
    OBJECT_KIND_DUMMY = 0,
    OBJECT_KIND_MESH = 1,
    OBJECT_KIND_SKINMESH = 2,
    OBJECT_KIND_MORPHMESH = 3,
    OBJECT_KIND_MORPHSKINMESH = 4,
    OBJECT_KIND_LIGHT = 7,
};

class OBJECT : public REFERENCEABLE {
public:
    explicit OBJECT(SCENE_OWNER* owner);
    ~OBJECT() override;
    OBJECT(const OBJECT&) = delete;
    OBJECT& operator=(const OBJECT&) = delete;

    // Calls the visitor's Visit with this node; going down into the children is the visitor's.
    void Accept(OBJECT_VISITOR* visitor) { visitor->Visit(this); }

    // The node of that name (exact, case-sensitive) in this subtree, or null. Every match
    // replaces the previous one and a match is not searched below, so the last match in
    // depth-first order wins. FindByName returns it held; FindByNameRaw writes it into `out`
    // without a reference and leaves `out` alone when nothing matches.
    REF_PTR<OBJECT> FindByName(const std::string& name);
    void FindByNameRaw(const std::string& name, OBJECT*& out);

    // The topmost node above this one (this node when it has no parent).
    OBJECT* Root();

    // world = local x parent's world (local at a root), then the same for each child in order.
    void UpdateTransforms();
    // Gives back the device resources of every render object of the subtree.
    void Unload();

    // Tree building for the loader: the node takes a reference on what it is given, and a child
    // gets this node as its parent.
    void SetRenderObject(ROBJECT* renderObject);
    void AddChild(OBJECT* child);

    SCENE_OWNER* pOwner;
    std::string Name = "UNNAMED";
    int32_t KindCode = OBJECT_KIND_NOT_SET;
    REF_PTR<ROBJECT> pRenderObject;
    std::vector<REF_PTR<OBJECT>> Children;         // in file order
    std::vector<REF_PTR<REFERENCEABLE>> Attributes; // filled by the scene loader
    OBJECT* pParent = nullptr;                     // raw back pointer: the parent holds this node in Children
    GEOMETRY::MATRIX World = GEOMETRY::MATRIX::Identity;
    GEOMETRY::MATRIX Local = GEOMETRY::MATRIX::Identity;
    uint32_t Visible = 1;                          // 0 hides the node and its subtree from drawing
};

class ROBJECT : public REFERENCEABLE {
public:
    // Gives back the device resources the render object holds.
    virtual void Unload() = 0;
    // What the kind does when its node is drawn; the node gives the world matrix.
    virtual void Render(OBJECT* node) = 0;
    // Puts into `out` the render object that node `target` of another tree is to show: this
    // object itself, or a copy when `unique` points at true.
    virtual void Instance(OBJECT* target, REF_PTR<ROBJECT>& out, const bool* unique) = 0;
    virtual void Accept(ROBJECT_VISITOR* visitor) = 0;
};

// A static mesh: a list of material meshes drawn with the node's world matrix.
class RMESH : public ROBJECT {
public:
    explicit RMESH(SCENE_OWNER* owner);
    RMESH(const RMESH&) = delete;
    RMESH& operator=(const RMESH&) = delete;

    void Unload() override;
    void Render(OBJECT* node) override { Draw(node, pOwner); }
    // Unique: a new mesh whose material meshes share the geometry and carry copies of the
    // materials. Otherwise this mesh itself, shared.
    void Instance(OBJECT* target, REF_PTR<ROBJECT>& out, const bool* unique) override;
    void Accept(ROBJECT_VISITOR* visitor) override { visitor->VisitRMesh(this); }

    // Gives every material mesh the lights of the owner's registry, then submits the whole list
    // with the node's world matrix to the owner's render interface in one call.
    void Draw(OBJECT* node, SCENE_OWNER* owner);

    SCENE_OWNER* pOwner;
    std::vector<REF_PTR<MATMESH>> Meshes;

protected:
    // The material meshes of an instance: the same ones (shared) or copies that share the
    // geometry, the ranges and bone lists copied and the material copied.
    std::vector<REF_PTR<MATMESH>> InstanceMeshes(bool unique) const;
};

// The bone table of a skinned mesh: the node of each bone and the offset matrix that takes the
// skin into the bone's space.
struct BONE_TABLE {
    // Raw: the bones are nodes of the skinned node's own tree, which the model (ROBJECT) holds and
    // which outlives this table; a count here would make a cycle whenever a bone is an ancestor
    // of the skinned node. Null for a bone that is missing.
    std::vector<OBJECT*> Bones;
    std::vector<GEOMETRY::MATRIX> Offsets;

    // offset[i] x world(bone i) x inverse(skin world); a missing bone stands as identity.
    GEOMETRY::MATRIX BoneMatrix(size_t i, const GEOMETRY::MATRIX& inverseSkinWorld) const;
    // A table of the same size whose bones are the nodes of the same names in the tree of
    // `target` (null where the tree has none), with the offsets copied.
    BONE_TABLE Rebound(OBJECT* target) const;
};

// Three rows of a bone's skinning matrix: row j is column j of the matrix, the layout of
// vertex-program skinning (three float4 constants per bone).
struct BONE_ROWS {
    float Row[3][4] = {};
};

// A skinned mesh. Its walks compute the bone palette; its geometry is not drawn.
class RSKINMESH : public RMESH {
public:
    explicit RSKINMESH(SCENE_OWNER* owner);

    void Render(OBJECT* node) override { ComputePalette(node); }
    // Always a new skinned mesh: materials copied when unique, else the material meshes shared;
    // the bones are re-bound by name in the tree of `target`.
    void Instance(OBJECT* target, REF_PTR<ROBJECT>& out, const bool* unique) override;
    void Accept(ROBJECT_VISITOR* visitor) override { visitor->VisitRSkinMesh(this); }

    void ComputePalette(OBJECT* node);

    BONE_TABLE Skin;
    std::vector<BONE_ROWS> Palette;
};

// A skinned mesh whose vertices are skinned on the processor; its palette keeps whole matrices.
class RSKINMESH_SW : public ROBJECT {
public:
    explicit RSKINMESH_SW(SCENE_OWNER* owner);
    RSKINMESH_SW(const RSKINMESH_SW&) = delete;
    RSKINMESH_SW& operator=(const RSKINMESH_SW&) = delete;

    void Unload() override;
    void Render(OBJECT* node) override { ComputePalette(node); }
    void Instance(OBJECT* target, REF_PTR<ROBJECT>& out, const bool* unique) override;
    void Accept(ROBJECT_VISITOR* visitor) override { visitor->VisitRSkinMeshSW(this); }

    void ComputePalette(OBJECT* node);

    SCENE_OWNER* pOwner;
    std::vector<REF_PTR<MATMESH_SW>> Meshes;
    BONE_TABLE Skin;
    std::vector<GEOMETRY::MATRIX> Palette;
};

// The weights the morph controller writes: four (weight, target id) pairs; id n stands for
// target n - 1 and 0 marks a free pair.
struct MORPH_WEIGHTS {
    float Weights[4] = {-777.0f, -777.0f, -777.0f, -777.0f};
    uint32_t TargetIds[4] = {0, 0, 0, 0};
};

// The morph targets of one material mesh, each an alternative geometry (null where a target
// does not fit the part).
using MORPH_TARGET_LIST = std::vector<REF_PTR<VBIB>>;

// A mesh with morph targets; held for the morph controller, not drawn.
class RMORPHMESH : public RMESH {
public:
    explicit RMORPHMESH(SCENE_OWNER* owner);

    // Also gives back the morph targets' geometry.
    void Unload() override;
    void Render(OBJECT*) override {}
    void Instance(OBJECT*, REF_PTR<ROBJECT>&, const bool*) override { CORE_ASSERT(0); }
    void Accept(ROBJECT_VISITOR* visitor) override { visitor->VisitRMorphMesh(this); }

    std::vector<MORPH_TARGET_LIST> MorphTargets;  // one list per material mesh
    MORPH_WEIGHTS Weights;
};

// A skinned mesh with morph targets; its walks compute the palette only.
class RMORPHSKINMESH : public RSKINMESH {
public:
    explicit RMORPHSKINMESH(SCENE_OWNER* owner);

    void Unload() override;

    void Instance(OBJECT*, REF_PTR<ROBJECT>&, const bool*) override { CORE_ASSERT(0); }
    void Accept(ROBJECT_VISITOR* visitor) override { visitor->VisitRMorphSkinMesh(this); }

    std::vector<MORPH_TARGET_LIST> MorphTargets;
    MORPH_WEIGHTS Weights;
};

// A light of the scene. The light registry turns it into a RENDER::LIGHT record every frame
// from its node's world matrix.
class RLIGHT : public ROBJECT {
public:
    explicit RLIGHT(SCENE_OWNER* owner);
    RLIGHT(const RLIGHT&) = delete;
    RLIGHT& operator=(const RLIGHT&) = delete;

    // Drops the projection frame, so that the light is left without one.
    void Unload() override;
    void Render(OBJECT*) override {}
    // Lights are shared between instances.
    void Instance(OBJECT* target, REF_PTR<ROBJECT>& out, const bool* unique) override;
    void Accept(ROBJECT_VISITOR* visitor) override { visitor->VisitRLight(this); }

    SCENE_OWNER* pOwner;
    int32_t LightType = 0;                // RENDER::LIGHT_TYPE
    float Color[3] = {0.0f, 0.0f, 0.0f};
    float Intensity = 0.0f;               // multiplies the colour
    float Range = 0.0f;                   // attenuation distance
    float FurtherValues[2] = {0.0f, 0.0f};  // kept from the scene record, not read
    float FurtherValue = 0.0f;
    float ExtraFactor = 1.0f;
    float Hotspot = 0.0f;                 // full inner cone angle, radians
    float Falloff = 0.0f;                 // full outer cone angle, radians
    REF_PTR<ONE_FRAME> pProjectionFrame;  // may be null
};

// An empty placeholder (dummies, sounds and cameras of the scene).
class RDUMMY : public ROBJECT {
public:
    explicit RDUMMY(SCENE_OWNER* owner = nullptr) { (void)owner; }

    void Unload() override {}
    void Render(OBJECT*) override {}
    void Instance(OBJECT* target, REF_PTR<ROBJECT>& out, const bool* unique) override;
    void Accept(ROBJECT_VISITOR* visitor) override { visitor->VisitRDummy(this); }
};

class COMPOSITEABB;

class ATTRIBUTE_VISITOR {
public:
    virtual void VisitCompositeABB(COMPOSITEABB* box) = 0;

protected:
    ~ATTRIBUTE_VISITOR() = default;
};

// A bounding-box attribute of the scene loader: two boxes and the nodes they stand for.
class COMPOSITEABB : public REFERENCEABLE {
public:
    COMPOSITEABB() = default;
    COMPOSITEABB(const COMPOSITEABB&) = delete;
    COMPOSITEABB& operator=(const COMPOSITEABB&) = delete;

    void Accept(ATTRIBUTE_VISITOR* visitor) { visitor->VisitCompositeABB(this); }

    GEOMETRY::V3 Box[2][2];         // first and second box, each (minimum, maximum)
    std::vector<REF_PTR<OBJECT>> Objects;  // null where a name was not found
};

// The other attributes the scene loader keeps of a scene node: an axis-aligned collision box, an
// oriented one and an intersection mesh, as the scene records give them.
class COLLISIONABB : public REFERENCEABLE {
public:
    GEOMETRY::V3 Box[2];            // minimum, maximum
    std::string Name;
};

class COLLISIONOBB : public REFERENCEABLE {
public:
    GEOMETRY::MATRIX Frame;
    GEOMETRY::V3 Vector;
    std::string Name;
};

class IMESH : public REFERENCEABLE {
public:
    std::vector<uint32_t> FirstList;
    std::vector<uint32_t> SecondList;
    std::vector<GEOMETRY::V3> Points;
};

} // namespace RENDER
