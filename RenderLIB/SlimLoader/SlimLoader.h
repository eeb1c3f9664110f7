// SLIM_LOADER::LOADER, the scene loader: turns a scene database file into a drawable model
// (RENDER::RENDEROBJECT). It reads the scene tree, builds the parallel RENDER::OBJECT tree with
// meshes and their vertex and index buffers, materials and their textures, skinned meshes bound to
// their bones, lights and collision attributes, builds the model's clips from the scene's
// controllers, hands the tree to the model and registers its lights. It remembers which file
// every loaded model came from, so that all models of one file reload together.
//
// The application owns one loader for its whole life:
//   loader.LoadSlimObject("models/car.slim", model, &root);   // model: a new RENDEROBJECT
//   loader.ReloadSlimObjects("", model, &root);               // every model of that file (textures changed)
//   loader.UnloadSlimObject("", model);                       // before the holder lets the model go
//
// Scene data the renderer cannot use stops the program with a fatal report (a scene report
// "slim: <file>: ..." for damaged records and animation data, the assertions of the format for
// inconsistent trees); a missing file or scene is logged and leaves the model empty.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Geometry/Matrix.h"
#include "ReferenceHelper.h"
#include "SlimLIB/XObject.h"

namespace VFS {
class ROOT;
}

namespace SLIM {
class XRMESH;
class XRSKINMESH;
class XRLIGHT;
struct XRMESH_GROUP;
struct XMORPHTARGET;
} // namespace SLIM

namespace RENDER {
class MATMESH;
class MODEL_OWNER;
class OBJECT;
class ONE_FRAME;
class RENDEROBJECT;
class RMESH;
class ROBJECT;
class RSKINMESH;
class VBIB;
struct ANIM_CLIP;
} // namespace RENDER

namespace ANIMA {
class ACONTROLLER_PRSV;
class ACONTROLLER_VNOISE;
class ACONTROLLER_MORPH;
} // namespace ANIMA

struct XTEXTUREMAP;

namespace SLIM_LOADER {

class LOADER {
public:
    explicit LOADER(RENDER::MODEL_OWNER* owner);
    // Models still registered forget this loader.
    ~LOADER();
    LOADER(const LOADER&) = delete;
    LOADER& operator=(const LOADER&) = delete;

    // Builds the model's tree and clips from the file (read through `files`: the package, else
    // beside it), with the model's folder searched first for its textures. False when the file
    // cannot be opened or holds no scene; the model is then left as it was.
    bool LoadSlimObject(const std::string& path, RENDER::RENDEROBJECT* target, VFS::ROOT* files);
    // Unloads and loads again every registered model of the target's file (load state 5); false
    // when the target is not registered. The path argument is not used.
    bool ReloadSlimObjects(const std::string& path, RENDER::RENDEROBJECT* target, VFS::ROOT* files);
    // Unloads the model and forgets it. The path argument is not used; always true.
    bool UnloadSlimObject(const std::string& path, RENDER::RENDEROBJECT* target);
    // Builds the tree of the current scene for the current target; false without a scene.
    bool BuildRenderObjects();

    // The file a model was loaded from; empty for a model the loader does not know.
    std::string GetRegisteredPath(const RENDER::RENDEROBJECT* target) const;
    // For RENDEROBJECT's destructor: the model leaves the registry.
    void Forget(RENDER::RENDEROBJECT* target);

    const std::vector<SLIM::SOURCE_CLIP>& GetSourceClips() const { return SourceClips; }

private:
    // A skinned mesh whose bone slots are filled once the whole tree exists.
    struct PENDING_BONES {
        const std::vector<std::string>* pNames;
        RENDER::RSKINMESH* pMesh;
    };

    void Register(RENDER::RENDEROBJECT* target, const std::string& path);

    void ConvertNode(RENDER::OBJECT* destination, SLIM::XOBJECT* node, RENDER::OBJECT* parent,
                     const GEOMETRY::MATRIX& parentWorld);
    REF_PTR<RENDER::ROBJECT> BuildRenderObject(SLIM::XROBJECT* record, const GEOMETRY::MATRIX& world);
    void BuildMaterialMeshes(RENDER::RMESH* mesh, const SLIM::XRMESH& record);
    void BuildMorphTargets(std::vector<std::vector<REF_PTR<RENDER::VBIB>>>& lists, const SLIM::XRMESH& record,
                           const std::vector<SLIM::XMORPHTARGET>& targets);
    REF_PTR<RENDER::ROBJECT> BuildSkinMesh(const SLIM::XRSKINMESH& record, RENDER::RSKINMESH* mesh,
                                           const GEOMETRY::MATRIX& world);
    REF_PTR<RENDER::MATMESH> BuildMaterialGeometry(const SLIM::XRMESH_GROUP& group);
    REF_PTR<RENDER::VBIB> BuildGeometry(uint32_t format, const std::vector<uint8_t>& vertices,
                                        const std::vector<uint16_t>& indices);
    void BuildMaterial(RENDER::MATMESH* mesh, const SLIM::XRMESH_GROUP& group);
    // A texture slot for a map that is present: its texture from the texture section by the map's
    // key, none when the map has only a frame list.
    REF_PTR<RENDER::ONE_FRAME> BuildFrame(const XTEXTUREMAP& map, const char* label);
    REF_PTR<RENDER::ROBJECT> BuildLight(const SLIM::XRLIGHT& record);
    void BindBones();

    // The animation loader (AnimationLoader.cpp).
    void LoadSlimAnimations();
    void BuildAnimClip(RENDER::ANIM_CLIP& clip, const SLIM::SOURCE_CLIP& source);
    void BuildPrsvController(ANIMA::ACONTROLLER_PRSV* controller, const SLIM::XPRSVCONTROLLER* record, float& keyMin,
                             float& keyMax, SLIM::XOBJECT* node);
    void BuildNoiseController(ANIMA::ACONTROLLER_VNOISE* controller, const SLIM::XVNOISECONTROLLER* record,
                              SLIM::XOBJECT* node);
    void BuildMorphController(ANIMA::ACONTROLLER_MORPH* controller, const SLIM::MORPHCONTROLLER* record, float& keyMin,
                              float& keyMax, SLIM::XOBJECT* node);
    // The node of the built tree that a track of `node` drives (the last of its name), or none.
    REF_PTR<RENDER::OBJECT> TrackTarget(SLIM::XOBJECT* node);
    // The same for a keyframe or noise track, which must find it ("Dst.pObject").
    void SetTrackTarget(REF_PTR<RENDER::OBJECT>& target, SLIM::XOBJECT* node);

    // The scene being built, the model it is built for, the tree built so far and what waits for
    // the tree's end are the load's working state, for one load's scope. It goes however the load
    // ends, also when an error unwinds it halfway (an application without a renderer refuses a
    // script's load at its first buffer): the model holds its tree, a tree kept here would go only
    // with the loader, after the renderer its buffers belong to, and bones left waiting would
    // point into a tree gone by the next load.
    class WORKING_STATE {
    public:
        WORKING_STATE(LOADER& loader, const REF_PTR<SLIM::XOBJECT>& scene, RENDER::RENDEROBJECT* target);
        ~WORKING_STATE();
        WORKING_STATE(const WORKING_STATE&) = delete;
        WORKING_STATE& operator=(const WORKING_STATE&) = delete;

    private:
        LOADER& loader;
    };

    std::unordered_map<RENDER::RENDEROBJECT*, std::string> Registry;
    RENDER::MODEL_OWNER* pOwner;
    std::vector<SLIM::SOURCE_CLIP> SourceClips;
    RENDER::RENDEROBJECT* pTarget = nullptr;
    REF_PTR<RENDER::OBJECT> Tree;
    REF_PTR<SLIM::XOBJECT> Scene;
    std::vector<PENDING_BONES> PendingBones;
};

} // namespace SLIM_LOADER
