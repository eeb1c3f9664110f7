// GAME::OBJ3D_NODE (type 9, "Object3D"): a loaded 3D model (a scene database file) placed on a
// slide. The model follows the item's world matrix (scaled by the manager's resolution
// coefficient), plays its named clips, and takes the item's opacity, multiply colour, blend
// factors, mask, tiling and texture-coordinate animation into the materials of its meshes.
//
// Picking is pixel-exact: in the pick pass every mesh is drawn with a selection block of its own
// that paints the item's pick colour (cut by the material's opacity texture with opacity-map
// selection). An item with mouse interest is drawn into the pick pass without polygon selection,
// but only polygon selection makes its hit test compare the colour.
//
//   auto object = app.Make<GAME::OBJ3D_NODE>("car", "models\\car.slim");   // loaded at once
//   object->Play3DObjectAnimation("Drive", 0);                              // clips start paused
//
// The model is loaded, reloaded and unloaded through the application's scene loader.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Core/Geometry/V3.h"
#include "ReferenceHelper.h"
#include "Render/RenderObjects.h"
#include "SlideNodesLIB/Nodes/ImageBaseNode.h"

namespace RENDER {
class MATMESH;
class RENDEROBJECT;
class SELECTION_SHADERDATA;
class SHADERDATA;
} // namespace RENDER

namespace GAME {

// One material mesh of the model with the selection block made for it.
struct OBJ3D_MESH_RECORD {
    REF_PTR<RENDER::SHADERDATA> Material;
    REF_PTR<RENDER::SELECTION_SHADERDATA> Selection;
    REF_PTR<RENDER::MATMESH> Mesh;
};

// Walks a model's tree, each node before its children, and records every material mesh of the
// mesh nodes with a selection block in the pick colour.
class COPY_SHADERDATA : public RENDER::OBJECT_VISITOR {
public:
    COPY_SHADERDATA(bool opacityMapAsSelectionMask, const float pickColor[3], std::vector<OBJ3D_MESH_RECORD>* records);

    // A mesh node whose render object is not a mesh of its kind is the fatal "pRMesh".
    void Visit(RENDER::OBJECT* node) override;

private:
    void AddMeshes(const std::vector<REF_PTR<RENDER::MATMESH>>& meshes);

    bool bOpacityMapAsSelectionMask;
    float PickColor[3];
    std::vector<OBJ3D_MESH_RECORD>* pRecords;
};

class OBJ3D_NODE : public IMAGE_BASE_NODE {
public:
    // Ends with LoadObject(true); an empty file name loads nothing.
    OBJ3D_NODE(const std::string& name, const std::string& objectFile, NODE_OWNER* owner);
    ~OBJ3D_NODE() override;

    // The item as a 3D object item, or null; another item is refused with a log line.
    static OBJ3D_NODE* Cast(NODE* item, const char* operation);

    // --- Added virtual operation. ---
    // With `load` a new model from the file (none without a file name); then, on the model held:
    // every clip stopped, the root at the origin, the mesh records rebuilt, the materials' own
    // blend factors saved and the item's applied, the layers' state into the materials, the
    // force-tile flags and the multiply colour.
    virtual void LoadObject(bool load);

    // --- Item base and mask-base overrides. ---
    void DrawSelf() override;
    // The meshes drawn with their selection blocks, then given their materials back.
    void DrawPickSelf() override;
    // A model reloaded by the loader is taken up again; the model follows the item's world
    // matrix and runs its clips.
    void Update(const GEOMETRY::MATRIX& parentWorld, double step, double time) override;
    // The pick colour under the point, with polygon selection only; the matrix is not used.
    bool HitTestProjected(float x, float y, const GEOMETRY::MATRIX& viewProjection) override;
    bool HitTest(float x, float y) override;
    // The item's multiply colour, into every material's item multiplier.
    void SetMultColor(const GEOMETRY::V3& color) override;
    // The materials' masks let go, the model unloaded, then the image base.
    void ReleaseResources() override;
    // The file and the forced blend copied (not the force-tile flags); the copy loads its own model.
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;
    // The mesh records rebuilt in the current pick colour, then the blend factors applied.
    void UpdateShaderData() override;
    // The mask, then the model reloaded by the loader (every model of its file).
    void ReloadTextures() override;
    void OnMaskChanged() override;
    void OnCropChanged() override {}
    void OnMaskTileChanged() override;
    void OnImageTileChanged() override;
    void RebuildImageGeometry() override {}
    void RebuildMaskGeometry() override {}
    void OnMaskTexcoordAnimationChanged() override;
    void OnImageTexcoordAnimationChanged() override;

    // --- Clips (an empty name: every clip). ---
    // Flips the paused flag of the named enabled clip; play, pause and resume alike.
    void Play3DObjectAnimation(const std::string& clip, int unused = 0);
    void Pause3DObjectAnimation(const std::string& clip) { Play3DObjectAnimation(clip); }
    void Resume3DObjectAnimation(const std::string& clip) { Play3DObjectAnimation(clip); }
    // Flips the paused flag (enabled clips) and rewinds.
    void Stop3DObjectAnimation(const std::string& clip);

    // --- Materials. ---
    // The first material of that exact name takes the colour as its own multiplier.
    void SetMultColorObject3D(const std::string& material, const GEOMETRY::V3& color);
    // The mask (mask true) or image force-tile flag, into every material.
    void SetUseForceTile(bool value, bool mask);
    // The materials take the item's blend factors (on) or their own from the load (off).
    void ForceUseObject3DAlphaMode(bool forced);

    // --- The model ---
    REF_PTR<RENDER::RENDEROBJECT> Model;
    std::string ObjectFile;
    std::vector<OBJ3D_MESH_RECORD> MeshRecords;

    // --- Material settings ---
    bool bForcedBlend = false;
    std::vector<std::pair<int32_t, int32_t>> SavedBlendFactors; // (destination, source) per record
    bool bMaskForceTile = true;
    bool bImageForceTile = true;

private:
    void AttachLayers();
    bool HasTree() const;
    void RebuildMeshRecords();
    // Each material's own (destination, source) pair, as it stands now.
    void SaveBlendFactors();
    // Forced: the item's pair into every material; else each record's saved pair (as far as the
    // saved list goes).
    void ApplyBlendFactors();
    // Ready to pick needs mouse interest, not polygon selection; the manager's pick requests
    // follow the interests.
    void UpdatePickReadiness();
    // The enabled layers' texture matrices into every material.
    void ApplyTexMatrices();
    void UpdateModel(double time);
    // Every material's mask: the item's while the mask is on, else none; a texture only a
    // material held goes back to the section and the renderer.
    void SetMaterialMasks(RENDER::TEXTURE* mask);
};

} // namespace GAME
