/*
 * Builds a model's render object tree from a scene database file and records which models came
 * from which file. A load adds the model's folder for textures, opens the database and reads the
 * scene. Then, with the scene and target set as working state, it converts each scene node into a
 * render node with its render record, geometry, materials and attributes, binds skin bones once
 * the whole tree exists, builds animation clips, and hands the tree and its lights to the model.
 * Successful loads go into Registry, which also sets each model's pLoader; a reload rebuilds every
 * model registered under the same path.
 */
#include "RenderLIB/SlimLoader/SlimLoader.h"

#include <cstring>

#include "Core/Geometry/PIIIAlgebra.h"
#include "Core/NewBug/NewBug.h"
#include "Core/NewBug/ShownName.h"
#include "Core/Strings.h"
#include "Render/LightRegistry.h"
#include "Render/ModelOwner.h"
#include "Render/OneFrame.h"
#include "Render/RenderBuffers.h"
#include "Render/RenderObject.h"
#include "Render/RenderObjects.h"
#include "Render/ShaderData.h"
#include "Render/VertexFormats.h"
#include "RenderLIB/SlimLoader/RenderAttrCreator.h"
#include "RenderLIB/TexLoader/TexdbSection.h"
#include "SlimLIB/Records.h"
#include "SlimLIB/SlimDB.h"
#include "SlimLIB/XRMesh.h"
#include "vfs/Root.h"

namespace SLIM_LOADER {

namespace {

// Adds the model's folder to the texture section's folder list for the length of a load, so that
// its textures are found beside it; removed again however the load ends. The folder ends at the
// last separator of either kind (package names, and the scripts' names of files, use '\':
// models\cube.slm) and is listed with '/' throughout, as the folder list holds its folders.
class MODEL_FOLDER {
public:
    MODEL_FOLDER(RENDER::TEXDB_SECTION& section, const std::string& path) : textures(section)
    {
        // Example: "models\cube.slm" gives "models", listed as "models/". A path with no separator
        // is used whole as the folder name.
        const size_t separator = path.find_last_of("/\\");
        textures.AddFolder(WithForwardSlashes(separator == std::string::npos ? path : path.substr(0, separator)) + "/");
    }
    // Removes the last folder, so nested loads must end in the reverse order of their start, which
    // scoped objects ensure.
    ~MODEL_FOLDER() { textures.RemoveLastFolder(); }
    MODEL_FOLDER(const MODEL_FOLDER&) = delete;
    MODEL_FOLDER& operator=(const MODEL_FOLDER&) = delete;

private:
    RENDER::TEXDB_SECTION& textures;
};

// The caller passes the element count for the lock and the byte size for the copy. The two must
// agree with the buffer's element size, as in BuildGeometry: count × stride for vertices, count ×
// 2 for 16-bit indices.
template <class BUFFER> void Fill(BUFFER* buffer, int32_t count, const void* data, size_t bytes)
{
    void* target = buffer->LockOverwrite(0, count, 0);
    std::memcpy(target, data, bytes);
    buffer->Unlock();
}

} // namespace

LOADER::LOADER(RENDER::MODEL_OWNER* owner) : pOwner(owner) {}

// Registered models still point back at this loader through pLoader, so each pointer is cleared
// before the loader goes away.
LOADER::~LOADER()
{
    for (auto& entry : Registry)
        entry.first->pLoader = nullptr;
}

// The texture folder is added before the database opens, so textures found while building resolve
// beside the model. A failed open or a missing scene returns false without registering the target.
bool LOADER::LoadSlimObject(const std::string& path, RENDER::RENDEROBJECT* target, VFS::ROOT* files)
{
    const MODEL_FOLDER folder(pOwner->GetTextureSection(), path);
    SLIM::SLIMDB database(path);
    if (!database.Open(*files))
        return false;
    REF_PTR<SLIM::XOBJECT> scene;
    if (!database.LoadScene(scene)) {
        LOG_INFO("SLIMLOADER: %s [%d] -- no such object\n", ShownName(path), 0);
        database.Close();
        return false;
    }
    {
        // The working state ends before Close and before Register, so the per-load members are
        // reset on every path out of the build.
        const WORKING_STATE working(*this, scene, target);
        const SLIM::SCENE_FILE_SCOPE scope(path);
        BuildRenderObjects();
    }
    database.Close();
    Register(target, path);
    return true;
}

LOADER::WORKING_STATE::WORKING_STATE(LOADER& loader_, const REF_PTR<SLIM::XOBJECT>& scene,
                                     RENDER::RENDEROBJECT* target)
    : loader(loader_)
{
    loader.Scene = scene;
    loader.pTarget = target;
}

// Resets every per-load member, so the next load starts without the previous scene, tree, pending
// bones or clips.
LOADER::WORKING_STATE::~WORKING_STATE()
{
    loader.Tree.reset();
    loader.Scene.reset();
    loader.pTarget = nullptr;
    loader.PendingBones.clear();
    loader.SourceClips.clear();
}

// A null target is ignored. A target already registered keeps its first path, and emplace fails
// without changing anything.
void LOADER::Register(RENDER::RENDEROBJECT* target, const std::string& path)
{
    if (!target || !Registry.emplace(target, path).second)
        return;
    target->pLoader = this;
}

void LOADER::Forget(RENDER::RENDEROBJECT* target)
{
    // Clears pLoader only when the target was actually registered.
    if (Registry.erase(target))
        target->pLoader = nullptr;
}

std::string LOADER::GetRegisteredPath(const RENDER::RENDEROBJECT* target) const
{
    // Registry keys are non-const pointers, hence the const_cast for the lookup. An unregistered
    // target gives an empty string.
    const auto found = Registry.find(const_cast<RENDER::RENDEROBJECT*>(target));
    return found == Registry.end() ? std::string() : found->second;
}

// The path argument is not used; the target's registered path decides which models reload.
bool LOADER::ReloadSlimObjects(const std::string&, RENDER::RENDEROBJECT* target, VFS::ROOT* files)
{
    const auto found = Registry.find(target);
    if (found == Registry.end())
        return false;
    // The path is copied, so the loads below never depend on the registry entry they also update.
    const std::string path = found->second;
    std::vector<RENDER::RENDEROBJECT*> models;
    for (const auto& entry : Registry)
        if (entry.second == path)
            models.push_back(entry.first);
    // Every model sharing the path is unloaded before any is loaded again. Each one ends marked as
    // reloaded and true is returned, whatever its load returned.
    for (RENDER::RENDEROBJECT* model : models) {
        model->Unload();
        model->LoadState = RENDER::RENDEROBJECT::LOAD_STATE_RELOADED;
    }
    for (RENDER::RENDEROBJECT* model : models) {
        LoadSlimObject(path, model, files);
        model->LoadState = RENDER::RENDEROBJECT::LOAD_STATE_RELOADED;
    }
    return true;
}

// A null target changes nothing; either way the result is true.
bool LOADER::UnloadSlimObject(const std::string&, RENDER::RENDEROBJECT* target)
{
    if (target) {
        target->Unload();
        Forget(target);
    }
    return true;
}

// The order matters. Clips are collected from the scene first, and the tree is converted whole
// before bones are bound, because a bone may be any node in the tree. Animations come after that,
// since their controllers look up nodes in Tree by name.
bool LOADER::BuildRenderObjects()
{
    if (!Scene)
        return false;
    SourceClips = SLIM::CollectClips(Scene.get());
    Tree = new RENDER::OBJECT(pOwner);
    ConvertNode(Tree.get(), Scene.get(), nullptr, GEOMETRY::MATRIX::Identity);
    BindBones();
    // Lights are registered only for a tree a model holds: the model takes them out again.
    if (pTarget) {
        LoadSlimAnimations();
        pTarget->SetRoot(Tree.get());
        pOwner->GetLightRegistry()->AddLights(Tree.get());
    }
    return true;
}

void LOADER::BindBones()
{
    // pNames points into the scene record's BoneNames. The scene stays held until the working
    // state ends, which is after this runs.
    for (const PENDING_BONES& pending : PendingBones) {
        RENDER::BONE_TABLE& skin = pending.pMesh->Skin;
        // Bones[i] is the node named BoneNames[i], matching Offsets[i] filled in the same name
        // order by BuildSkinMesh.
        skin.Bones.assign(pending.pNames->size(), nullptr);
        for (size_t i = 0; i < pending.pNames->size(); ++i) {
            RENDER::OBJECT* pO = nullptr;
            Tree->FindByNameRaw((*pending.pNames)[i], pO);
            CORE_ASSERT(pO);
            skin.Bones[i] = pO;
        }
    }
    PendingBones.clear();
}

void LOADER::ConvertNode(RENDER::OBJECT* destination, SLIM::XOBJECT* node, RENDER::OBJECT* parent,
                         const GEOMETRY::MATRIX& parentWorld)
{
    // The world matrix is used only to build the render record (skin offsets) and to pass on to
    // the children; the render node keeps the scene node's local matrix.
    GEOMETRY::MATRIX world = node->Local;
    PIII_ALGEBRA::pTable->MultiplyInPlace(world, parentWorld);
    destination->Local = node->Local;
    destination->pParent = parent;
    destination->Name = node->GetName();
    destination->KindCode = static_cast<int32_t>(node->RenderObject->Kind);
    const REF_PTR<RENDER::ROBJECT> renderObject = BuildRenderObject(node->RenderObject.get(), world);
    destination->SetRenderObject(renderObject.get());

    for (const REF_PTR<SLIM::XOBJECT>& child : node->Children) {
        const REF_PTR<RENDER::OBJECT> converted = new RENDER::OBJECT(pOwner);
        destination->AddChild(converted.get());
        ConvertNode(converted.get(), child.get(), destination, world);
    }
    // Attributes are converted after the children, so a composite box's name lookup can reach the
    // nodes built below this one.
    if (!node->Attributes.empty()) {
        RENDERATTRCREATOR creator(destination, node);
        node->AcceptAttributes(creator);
    }
}

REF_PTR<RENDER::ROBJECT> LOADER::BuildRenderObject(SLIM::XROBJECT* record, const GEOMETRY::MATRIX& world)
{
    switch (record->Kind) {
    // Dummies, sounds and cameras all become an RDUMMY.
    case SLIM::XR_DUMMY:
    case SLIM::XR_SOUND:
    case SLIM::XR_CAMERA:
        return new RENDER::RDUMMY(pOwner);
    case SLIM::XR_MESH: {
        REF_PTR<RENDER::RMESH> mesh = new RENDER::RMESH(pOwner);
        BuildMaterialMeshes(mesh.get(), static_cast<const SLIM::XRMESH&>(*record));
        return mesh;
    }
    case SLIM::XR_SKINMESH:
        return BuildSkinMesh(static_cast<const SLIM::XRSKINMESH&>(*record), new RENDER::RSKINMESH(pOwner), world);
    case SLIM::XR_MORPHMESH: {
        const auto& morph = static_cast<const SLIM::XRMORPHMESH&>(*record);
        REF_PTR<RENDER::RMORPHMESH> mesh = new RENDER::RMORPHMESH(pOwner);
        BuildMaterialMeshes(mesh.get(), morph);
        BuildMorphTargets(mesh->MorphTargets, morph, morph.Targets);
        return mesh;
    }
    case SLIM::XR_MORPHSKINMESH: {
        const auto& morph = static_cast<const SLIM::XRMORPHSKINMESH&>(*record);
        REF_PTR<RENDER::RMORPHSKINMESH> mesh = new RENDER::RMORPHSKINMESH(pOwner);
        // The skin mesh is built into the morph mesh itself; the returned reference is not needed
        // because mesh already holds it.
        BuildSkinMesh(morph, mesh.get(), world);
        BuildMorphTargets(mesh->MorphTargets, morph, morph.Targets);
        return mesh;
    }
    case SLIM::XR_LIGHT:
        return BuildLight(static_cast<const SLIM::XRLIGHT&>(*record));
    default:
        // Any other kind asserts, and the function returns null.
        CORE_ASSERT(0);
    }
    return nullptr;
}

void LOADER::BuildMaterialMeshes(RENDER::RMESH* mesh, const SLIM::XRMESH& record)
{
    for (const SLIM::XRMESH_GROUP& group : record.Groups) {
        const REF_PTR<RENDER::MATMESH> part = BuildMaterialGeometry(group);
        mesh->Meshes.push_back(part);
        BuildMaterial(part.get(), group);
    }
}

REF_PTR<RENDER::ROBJECT> LOADER::BuildSkinMesh(const SLIM::XRSKINMESH& record, RENDER::RSKINMESH* created,
                                               const GEOMETRY::MATRIX& world)
{
    // Holds a reference to the new mesh while it is filled, so the caller can pass a freshly
    // allocated pointer.
    REF_PTR<RENDER::ROBJECT> held = created;
    BuildMaterialMeshes(created, record);
    for (const std::string& name : record.BoneNames) {
        std::vector<SLIM::XOBJECT*> O;
        std::vector<GEOMETRY::MATRIX> OM;
        // The bone is searched for by name through the whole scene, and exactly one match is
        // required; none or several stop the load.
        SLIM::FindObjectsByName(Scene.get(), name, O, OM, GEOMETRY::MATRIX::Identity, true);
        CORE_ASSERT(O.size() == OM.size());
        if (O.size() != 1)
            FATAL(" skin refers to bone %s which was found %d times\n", ShownName(name, "(no name given)"),
                  static_cast<int>(O.size()));
        // The offset takes the skin into the bone's space: skin world x inverse(bone world).
        GEOMETRY::MATRIX offset;
        PIII_ALGEBRA::pTable->Invert(OM[0], offset);
        PIII_ALGEBRA::pTable->PreMultiplyInPlace(offset, world);
        created->Skin.Offsets.push_back(offset);
    }
    // Bone nodes are bound later by BindBones, once the whole tree is built.
    PendingBones.push_back(PENDING_BONES{&record.BoneNames, created});
    return held;
}

// The loader's own choice for morph meshes: a target list per material mesh holding, for each
// morph target of the record, its vertices of that part as geometry of the part's format. A
// target whose part does not match the mesh's (one buffer with as many vertex bytes) keeps an
// empty place, so target indices stay those of the record.
void LOADER::BuildMorphTargets(std::vector<RENDER::MORPH_TARGET_LIST>& lists, const SLIM::XRMESH& record,
                               const std::vector<SLIM::XMORPHTARGET>& targets)
{
    // Example: 2 parts and 3 morph targets give two lists of 3 entries each, so the entry for
    // target t on part g is lists[g][t].
    lists.resize(record.Groups.size());
    for (size_t g = 0; g < record.Groups.size(); ++g) {
        const SLIM::XRMESH_GROUP& group = record.Groups[g];
        for (const SLIM::XMORPHTARGET& target : targets) {
            const bool matches = g < target.Groups.size() && target.Groups[g].Buffers.size() == 1 &&
                                 group.Buffers.size() == 1 &&
                                 target.Groups[g].Buffers[0].Vertices.size() == group.Buffers[0].Vertices.size();
            if (!matches)
                LOG_ERROR("SLIMLOADER: %s: morph target %s does not match part %d of the mesh\n", record.Name.c_str(),
                          target.Name.c_str(), static_cast<int>(g));
            const REF_PTR<RENDER::VBIB> geometry =
                matches ? BuildGeometry(group.VertexFormat, target.Groups[g].Buffers[0].Vertices, {}) : nullptr;
            lists[g].push_back(geometry);
        }
    }
}

REF_PTR<RENDER::MATMESH> LOADER::BuildMaterialGeometry(const SLIM::XRMESH_GROUP& MG)
{
    // The expression is the report's text, as written.
    // clang-format off
    CORE_ASSERT(MG.Buffers.size() && MG.Buffers.size()==1);
    // clang-format on
    const SLIM::XRMESH_BUFFER& buffer = MG.Buffers[0];
    REF_PTR<RENDER::MATMESH> mesh = new RENDER::MATMESH();
    const REF_PTR<RENDER::VBIB> geometry = BuildGeometry(MG.VertexFormat, buffer.Vertices, buffer.Indices);
    mesh->pGeometry = geometry;
    for (const SLIM::XPRIMITIVE_RANGE& range : buffer.Ranges)
        mesh->Ranges.push_back(RENDER::PRIMITIVE_RANGE{range.Type, range.Start, range.Count});
    for (const SLIM::XBONE_LIST& list : buffer.BoneLists)
        mesh->BoneLists.push_back(RENDER::INDEX_LIST{list.Word, list.Bones});
    return mesh;
}

// The scene reader has checked the format, that the bytes are whole vertices and that every index
// is below the vertex count.
REF_PTR<RENDER::VBIB> LOADER::BuildGeometry(uint32_t format, const std::vector<uint8_t>& vertices,
                                            const std::vector<uint16_t>& indices)
{
    RENDER::RENDER_INTERFACE* render = pOwner->GetRenderInterface();
    REF_PTR<RENDER::VBIB> geometry = new RENDER::VBIB(render);
    // The vertex count is the byte size divided by the format's stride; for example, 96 bytes at a
    // stride of 32 give 3 vertices.
    const uint32_t count =
        static_cast<uint32_t>(vertices.size() / RENDER::GetVertexStride(static_cast<int32_t>(format)));
    RENDER::VB_DESC vertexDesc;
    vertexDesc.Format = format;
    vertexDesc.MaxVertices = count;
    vertexDesc.Access = RENDER::RAT_WRITEONCE;
    geometry->pVB = render->CreateVertexBuffer(&vertexDesc);
    Fill(geometry->pVB, static_cast<int32_t>(count), vertices.data(), vertices.size());
    // Without indices no index buffer is made and pIB is left as the VBIB was constructed.
    if (!indices.empty()) {
        RENDER::IB_DESC indexDesc;
        indexDesc.IndexFormat = RENDER::INDEX_FORMAT_16;
        indexDesc.MaxIndices = static_cast<uint32_t>(indices.size());
        indexDesc.Access = RENDER::RAT_WRITEONCE;
        geometry->pIB = render->CreateIndexBuffer(&indexDesc);
        // Indices are 16-bit, so the byte size is twice the count.
        Fill(geometry->pIB, static_cast<int32_t>(indices.size()), indices.data(), indices.size() * 2);
    }
    return geometry;
}

void LOADER::BuildMaterial(RENDER::MATMESH* mesh, const SLIM::XRMESH_GROUP& group)
{
    auto* material = new RENDER::SHADERDATA();
    // The material is attached before the source is checked. A group whose material is not an
    // XSHADER_BASE keeps a default SHADERDATA with no name and no frames.
    mesh->pMaterial = material;
    const auto* source = dynamic_cast<const SLIM::XSHADER_BASE*>(group.Material.get());
    if (!source)
        return;
    material->Name = source->Name;
    for (int i = 0; i < 3; ++i) {
        material->AmbientColor[i] = source->AmbientColor[i];
        material->DiffuseColor[i] = source->DiffuseColor[i];
        material->SpecularColor[i] = source->SpecularColor[i];
    }
    material->Opacity = source->Opacity;
    material->SelfIllumination = source->SelfIllumination;
    material->SpecularLevel = source->SpecularLevel;
    material->Glossiness = source->Glossiness;
    material->AlphaChannelUse = source->AlphaChannelUse;
    material->SecondAlphaUse = source->SecondAlphaUse;
    material->AlphaReference = source->AlphaReference;
    material->ReservedWord = source->ReservedWord;
    material->SourceBlend = source->SourceBlend;
    material->DestinationBlend = source->DestinationBlend;
    material->AlphaFunction = source->AlphaFunction;
    material->DepthFunction = source->DepthFunction;
    material->DepthWriteMode = source->DepthWriteMode;
    material->CullMode = source->CullMode;
    std::copy(source->ReservedFloats, source->ReservedFloats + 4, material->ReservedFloats);
    material->ReflectionAmount = source->ReflectionMap.Amount;
    // ReservedFactor takes the bump map's amount. Filtering and addressing come from the diffuse
    // map only.
    material->ReservedFactor = source->BumpMap.Amount;
    material->Filter = source->DiffuseMap.Filter;
    material->AddressU = source->DiffuseMap.AddressU;
    material->AddressV = source->DiffuseMap.AddressV;

    material->pDiffuseFrame = BuildFrame(source->DiffuseMap, "DIFFUSE TEXA");
    material->pReflectionFrame = BuildFrame(source->ReflectionMap, "REFLECTION TEXA");
    material->pLightMapFrame = BuildFrame(source->LightMap, "LIGHTMAP TEXA");
    material->pFifthFrame = BuildFrame(source->FifthMap, "ADDON TEXA");
    material->pBumpFrame = BuildFrame(source->BumpMap, "BUMP TEXA");
    // BuildDefines runs last, after every field and frame is set.
    material->BuildDefines();
}

REF_PTR<RENDER::ONE_FRAME> LOADER::BuildFrame(const XTEXTUREMAP& map, const char* label)
{
    // An absent map gives no frame at all, and the material's frame stays null.
    if (!map.IsPresent())
        return nullptr;
    REF_PTR<RENDER::ONE_FRAME> frame = new RENDER::ONE_FRAME(pOwner);
    // A map with a frame list but no key has no texture of its own to load.
    if (!map.Key.empty()) {
        RENDER::TEXTURE* texture = nullptr;
        pOwner->GetTextureSection().LoadTextureByKey(texture, label, map.Key, true);
        frame->SetTexture(texture);
        // The reference returned by the load is released here, once the frame has the texture; the
        // loader keeps none.
        ReleaseRef(texture);
    }
    return frame;
}

REF_PTR<RENDER::ROBJECT> LOADER::BuildLight(const SLIM::XRLIGHT& record)
{
    REF_PTR<RENDER::RLIGHT> light = new RENDER::RLIGHT(pOwner);
    light->LightType = static_cast<int32_t>(record.LightType);
    std::copy(record.Color, record.Color + 3, light->Color);
    light->Intensity = record.Intensity;
    light->Range = record.Range;
    light->FurtherValues[0] = record.FurtherValues[0];
    light->FurtherValues[1] = record.FurtherValues[1];
    light->FurtherValue = record.FurtherValue;
    // The record's inner cone becomes the hotspot, and its outer cone the falloff.
    light->Hotspot = record.InnerCone;
    light->Falloff = record.OuterCone;
    light->ExtraFactor = record.ExtraFactor;
    light->pProjectionFrame = BuildFrame(record.ProjectorMap, "PROJECTAMAP TEXA");
    return light;
}

} // namespace SLIM_LOADER
