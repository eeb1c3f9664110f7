/*
 * Places a loaded 3D model on a slide and carries the item's settings into the model's materials.
 * On load, the owner's scene loader fills a new model, and COPY_SHADERDATA walks its tree to fill
 * MeshRecords with each material mesh, its SHADERDATA and a selection block in the pick colour.
 * The blend, tiling, mask, texture-matrix and colour settings are then written into those
 * materials. Each Update takes up a model the loader reloaded, sets pick readiness, copies the
 * world matrix into the model root, runs the clips and writes any animated texture matrices. Every
 * material setter works only through MeshRecords, so the records must be rebuilt before a setting
 * can reach a new model.
 */
#include "SlideNodesLIB/Nodes/Obj3DNode.h"

#include <cmath>
#include <utility>

#include "Core/NewBug/NewBug.h"
#include "Render/OneFrame.h"
#include "Render/OwnerApplication.h"
#include "Render/RenderMeshes.h"
#include "Render/RenderObject.h"
#include "Render/ShaderData.h"
#include "RenderLIB/Anima/BlendBuffer.h"
#include "RenderLIB/SlimLoader/SlimLoader.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeStatistics.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {

namespace {

// Diffuse alpha used as opacity: colour plus opacity, or opacity only.
bool DiffuseAlphaIsOpacity(const RENDER::SHADERDATA& material)
{
    return material.AlphaChannelUse == 1 || material.AlphaChannelUse == 2;
}

// Splits the low 24 bits of the pick id into red, green and blue in 0..1, and the top byte is
// dropped; for example 0x00FF8000 gives (1.0, 128/255 ≈ 0.502, 0.0).
void PickColorOf(uint32_t pickId, float color[3])
{
    color[0] = static_cast<float>((pickId >> 16) & 0xFF) / 255.0f;
    color[1] = static_cast<float>((pickId >> 8) & 0xFF) / 255.0f;
    color[2] = static_cast<float>(pickId & 0xFF) / 255.0f;
}

} // namespace

// --- The walk over the model's tree ---------------------------------------------------------------

COPY_SHADERDATA::COPY_SHADERDATA(bool opacityMapAsSelectionMask, const float pickColor[3],
                                 std::vector<OBJ3D_MESH_RECORD>* records)
    : bOpacityMapAsSelectionMask(opacityMapAsSelectionMask), PickColor{pickColor[0], pickColor[1], pickColor[2]},
      pRecords(records)
{
}

// A node's own meshes are recorded before its children are visited, so MeshRecords comes out in
// preorder. ApplyBlendFactors pairs record i with saved pair i, so that pairing holds only while
// the same walk yields the same order.
void COPY_SHADERDATA::Visit(RENDER::OBJECT* node)
{
    switch (node->KindCode) {
    case RENDER::OBJECT_KIND_MESH:
    case RENDER::OBJECT_KIND_MORPHMESH:
    case RENDER::OBJECT_KIND_MORPHSKINMESH: {
        // Plain, morph and morph-skin meshes all carry an RMESH, while a skin mesh carries an
        // RSKINMESH; any other kind of node adds nothing but is still descended into.
        auto* pRMesh = dynamic_cast<RENDER::RMESH*>(node->pRenderObject.get());
        CORE_ASSERT(pRMesh);
        AddMeshes(pRMesh->Meshes);
        break;
    }
    case RENDER::OBJECT_KIND_SKINMESH: {
        auto* pRMesh = dynamic_cast<RENDER::RSKINMESH*>(node->pRenderObject.get());
        CORE_ASSERT(pRMesh);
        AddMeshes(pRMesh->Meshes);
        break;
    }
    default:
        break;
    }
    for (size_t i = 0; i < node->Children.size(); ++i)
        node->Children[i]->Accept(this);
}

void COPY_SHADERDATA::AddMeshes(const std::vector<REF_PTR<RENDER::MATMESH>>& meshes)
{
    for (const REF_PTR<RENDER::MATMESH>& mesh : meshes) {
        auto* material = dynamic_cast<RENDER::SHADERDATA*>(mesh->pMaterial.get());
        // A material that is not a SHADERDATA gets no record, so it keeps its own material in the
        // pick pass and takes none of the item's settings.
        if (material == nullptr)
            continue;
        // The depth, cull and alpha-test state is copied so the pick silhouette is tested the same
        // way as the drawn mesh.
        REF_PTR<RENDER::SELECTION_SHADERDATA> selection(new RENDER::SELECTION_SHADERDATA);
        selection->Name = material->Name;
        selection->DepthWriteMode = material->DepthWriteMode;
        selection->CullMode = material->CullMode;
        selection->AlphaFunction = material->AlphaFunction;
        selection->DepthFunction = material->DepthFunction;
        selection->AlphaReference = material->AlphaReference;
        // The diffuse texture cuts the pick shape only when all three hold: opacity-map selection
        // is on, a diffuse frame exists and the diffuse alpha counts as opacity. Its U and V
        // addressing is copied along with it.
        if (bOpacityMapAsSelectionMask && material->pDiffuseFrame && DiffuseAlphaIsOpacity(*material)) {
            selection->pOpacityFrame = material->pDiffuseFrame;
            selection->AddressU = material->AddressU;
            selection->AddressV = material->AddressV;
        }
        for (int i = 0; i < 3; ++i)
            selection->SelectionColor[i] = PickColor[i];
        // The defines are built after every field is set, since they follow the block's fields.
        selection->BuildDefines();
        // The record keeps the material, its selection block and the mesh together so the pick
        // pass can swap one for the other and back.
        pRecords->push_back({material, selection, mesh});
    }
}

// --- Construction ---------------------------------------------------------------------------------

OBJ3D_NODE::OBJ3D_NODE(const std::string& name, const std::string& objectFile, NODE_OWNER* owner)
    : IMAGE_BASE_NODE(NODE_TYPE_OBJECT3D, name, owner), ObjectFile(objectFile)
{
    // This pair reaches the materials only while forced blend is on; otherwise each material keeps
    // its own.
    SourceBlend = 1; // opaque
    DestinationBlend = 0;
    AttachLayers();
    LoadObject(true);
}

OBJ3D_NODE::~OBJ3D_NODE() = default;

OBJ3D_NODE* OBJ3D_NODE::Cast(NODE* item, const char* operation)
{
    return CastItem<OBJ3D_NODE>(item, operation, "3D model");
}

// The layers tell this item of their changes; they have no quad blocks here, as the materials
// take their state.
void OBJ3D_NODE::AttachLayers()
{
    ImageLayer.Attach(this, nullptr, nullptr);
    MaskLayer.Attach(this, nullptr, nullptr);
}

bool OBJ3D_NODE::HasTree() const
{
    return Model && Model->GetRoot() != nullptr;
}

void OBJ3D_NODE::LoadObject(bool load)
{
    if (load) {
        // With an empty file name the whole routine returns here, so nothing below runs on any
        // model already held.
        if (ObjectFile.empty())
            return;
        Model.reset(new RENDER::RENDEROBJECT(pOwner));
        // Without a scene loader the new model stays held but empty: HasTree is false and the
        // records come out empty.
        if (SLIM_LOADER::LOADER* loader = pOwner->GetSceneLoader())
            loader->LoadSlimObject(ObjectFile, Model.get(), &pOwner->GetFileSystemRoot());
        else
            LOG_ERROR("Object3D: no scene loader for [%s]\n", ObjectFile.c_str());
    }
    if (!Model)
        return;
    // Clips are stopped on every load, so a model's clips start paused until Play3DObjectAnimation
    // toggles them.
    Model->StopAllClips();
    if (HasTree())
        Model->GetRoot()->Local.SetRow(3, GEOMETRY::V3(0.0f, 0.0f, 0.0f), Model->GetRoot()->Local.m[3][3]);
    // The materials' own pairs are saved from the fresh model before the item's are applied, so
    // that a load under forced blend still keeps the model's pairs to go back to.
    RebuildMeshRecords();
    SaveBlendFactors();
    ApplyBlendFactors();
    OnMaskTexcoordAnimationChanged();
    OnImageTexcoordAnimationChanged();
    OnImageTileChanged();
    OnMaskTileChanged();
    OnMaskChanged();
    SetUseForceTile(bImageForceTile, false);
    SetUseForceTile(bMaskForceTile, true);
    // The multiply colour is pushed only when a channel is 0.01 or more from 1. For example, (1,
    // 0.995, 1) is skipped and the materials keep the multiplier they loaded with.
    if (std::fabs(MultColor.x - 1.0f) >= 0.01f || std::fabs(MultColor.y - 1.0f) >= 0.01f ||
        std::fabs(MultColor.z - 1.0f) >= 0.01f)
        SetMultColor(MultColor);
}

// --- Mesh records and blend factors ---------------------------------------------------------------

void OBJ3D_NODE::RebuildMeshRecords()
{
    // The records are cleared first, so a model without a tree ends with none.
    MeshRecords.clear();
    if (!HasTree())
        return;
    float pickColor[3];
    // The pick colour is read from PickId at this moment, so a later PickId change reaches the
    // selection blocks only through another rebuild.
    PickColorOf(PickId, pickColor);
    COPY_SHADERDATA copy(bOpacityMapAsSelectionMask, pickColor, &MeshRecords);
    Model->GetRoot()->Accept(&copy);
}

void OBJ3D_NODE::UpdateShaderData()
{
    if (!Model)
        return;
    // The saved pairs are not taken again here: the rebuilt records are paired by position with
    // the pairs saved at load.
    RebuildMeshRecords();
    ApplyBlendFactors();
}

void OBJ3D_NODE::SaveBlendFactors()
{
    // Stored as (destination, source), matching how ApplyBlendFactors reads .first and .second.
    SavedBlendFactors.clear();
    for (const OBJ3D_MESH_RECORD& record : MeshRecords)
        SavedBlendFactors.emplace_back(record.Material->DestinationBlend, record.Material->SourceBlend);
}

void OBJ3D_NODE::ApplyBlendFactors()
{
    // An empty saved list means nothing is applied, not even the item's pair under forced blend.
    if (SavedBlendFactors.empty())
        return;
    for (size_t i = 0; i < MeshRecords.size(); ++i) {
        RENDER::SHADERDATA& material = *MeshRecords[i].Material;
        if (bForcedBlend) {
            material.SourceBlend = SourceBlend;
            material.DestinationBlend = DestinationBlend;
        } else if (i < SavedBlendFactors.size()) {
            material.DestinationBlend = SavedBlendFactors[i].first;
            material.SourceBlend = SavedBlendFactors[i].second;
        }
    }
}

void OBJ3D_NODE::ForceUseObject3DAlphaMode(bool forced)
{
    bForcedBlend = forced;
    // Switching the mode rebuilds the records and rewrites every material's pair.
    UpdateShaderData();
}

// --- Frame ----------------------------------------------------------------------------------------

void OBJ3D_NODE::Update(const GEOMETRY::MATRIX& parentWorld, double step, double time)
{
    if (bFrozen)
        return;
    // The loader marks a reloaded model. LoadObject(false) reruns the post-load steps on it
    // without making a new model, and the state is then acknowledged so this happens once per
    // reload.
    if (Model && Model->LoadState == RENDER::RENDEROBJECT::LOAD_STATE_RELOADED) {
        MeshRecords.clear();
        LoadObject(false);
        Model->LoadState = RENDER::RENDEROBJECT::LOAD_STATE_ACKNOWLEDGED;
    }
    UpdatePickReadiness();
    IMAGE_BASE_NODE::Update(parentWorld, step, time);
    UpdateModel(time);
    pOwner->GetBlendBuffer().Reset();
    ApplyTexMatrices();
}

void OBJ3D_NODE::UpdatePickReadiness()
{
    bReadyToDraw = static_cast<bool>(Model);
    // Unlike polygon selection, mouse interest alone, with the item active and not mouse-blocked,
    // puts the model into the pick pass.
    bReadyToPick = bReadyToDraw && HasMouseInterest() && bActive && !bMouseBlocked;
    if (!bReadyToPick)
        return;
    SLIDEMANAGER_SERVICES& manager = pOwner->GetSlideManager();
    // Enter, leave or drag interest asks the manager to pick on pointer moves; press or drag
    // interest asks it to pick on clicks.
    if (bEnterInterest || bLeaveInterest || bDragInterest)
        manager.RequestPickOnMove();
    if (bPressInterest || bDragInterest)
        manager.RequestPickOnClick();
}

// The transforms come from the root matrix of the previous update: the model shows the item's
// placement a frame late, as it runs its clips after.
void OBJ3D_NODE::UpdateModel(double time)
{
    if (!HasTree())
        return;
    const float scale = pOwner->GetSlideManager().GetResolutionScaleCoef();
    GEOMETRY::MATRIX& local = Model->GetRoot()->Local;
    // The whole world matrix is copied, then only the upper 3×3 is scaled; with a coefficient of 2
    // the rotation and size part doubles while the translation row stays as it is.
    local = WorldMatrix;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            local.m[row][column] *= scale;
    Model->UpdateTransforms();
    Model->Update(time);
}

void OBJ3D_NODE::ApplyTexMatrices()
{
    const bool image = ImageLayer.IsAnimationTexcoordEnable(), mask = MaskLayer.IsAnimationTexcoordEnable();
    // When neither layer animates its texture coordinates, no matrices are fetched or written.
    if (!image && !mask)
        return;
    float imageMatrix[8], maskMatrix[8];
    ImageLayer.GetTexMatrix(imageMatrix);
    MaskLayer.GetTexMatrix(maskMatrix);
    for (const OBJ3D_MESH_RECORD& record : MeshRecords) {
        for (int i = 0; i < 8; ++i) {
            if (image)
                record.Material->DiffuseTexMatrix[i] = imageMatrix[i];
            if (mask)
                record.Material->MaskTexMatrix[i] = maskMatrix[i];
        }
    }
}

void OBJ3D_NODE::DrawSelf()
{
    // An item with near-zero alpha (below 1e-5) is neither counted nor drawn.
    if (!bReadyToDraw || std::fabs(Alpha) < 1e-5f)
        return;
    ++NODE_STATISTICS::Get().DrawnItems;
    Model->SetOpacity(Alpha);
    Model->Render(pOwner->GetAnimationTime());
}

void OBJ3D_NODE::DrawPickSelf()
{
    if (!bReadyToPick || std::fabs(Alpha) < 1e-5f)
        return;
    // Each mesh draws with its selection block for this one render, and the second loop puts every
    // original material back.
    for (const OBJ3D_MESH_RECORD& record : MeshRecords)
        record.Mesh->pMaterial.reset(record.Selection.get());
    Model->Render(pOwner->GetAnimationTime());
    for (const OBJ3D_MESH_RECORD& record : MeshRecords)
        record.Mesh->pMaterial.reset(record.Material.get());
}

// --- Pointer --------------------------------------------------------------------------------------

bool OBJ3D_NODE::HitTestProjected(float x, float y, const GEOMETRY::MATRIX&)
{
    return HitTest(x, y);
}

bool OBJ3D_NODE::HitTest(float x, float y)
{
    // Without polygon selection this is always false, even though the model is still drawn into
    // the pick pass.
    return bPolygonSelection && HitsPickColor(x, y);
}

// --- Clips ----------------------------------------------------------------------------------------

void OBJ3D_NODE::Play3DObjectAnimation(const std::string& clip, int)
{
    if (!Model)
        return;
    // An empty clip name toggles every clip at once.
    if (clip.empty())
        Model->ToggleAllClips();
    else
        Model->ToggleClip(clip);
}

void OBJ3D_NODE::Stop3DObjectAnimation(const std::string& clip)
{
    if (!Model)
        return;
    if (clip.empty())
        Model->StopAllClips();
    else
        Model->StopClip(clip);
}

// --- Materials ------------------------------------------------------------------------------------

void OBJ3D_NODE::SetMultColorObject3D(const std::string& material, const GEOMETRY::V3& color)
{
    for (const OBJ3D_MESH_RECORD& record : MeshRecords) {
        // Only the first material whose name matches exactly is changed; no match changes nothing.
        if (record.Material->GetName() != material)
            continue;
        record.Material->MeshMultiplyColor[0] = color.x;
        record.Material->MeshMultiplyColor[1] = color.y;
        record.Material->MeshMultiplyColor[2] = color.z;
        record.Material->BuildDefines();
        return;
    }
}

void OBJ3D_NODE::SetMultColor(const GEOMETRY::V3& color)
{
    // The base stores MultColor first, and the loop copies that stored value into every material.
    IMAGE_BASE_NODE::SetMultColor(color);
    for (const OBJ3D_MESH_RECORD& record : MeshRecords) {
        record.Material->ItemMultiplyColor[0] = MultColor.x;
        record.Material->ItemMultiplyColor[1] = MultColor.y;
        record.Material->ItemMultiplyColor[2] = MultColor.z;
        record.Material->BuildDefines();
    }
}

void OBJ3D_NODE::SetUseForceTile(bool value, bool mask)
{
    (mask ? bMaskForceTile : bImageForceTile) = value;
    for (const OBJ3D_MESH_RECORD& record : MeshRecords)
        (mask ? record.Material->bForceMaskTiling : record.Material->bForceDiffuseTiling) = value;
}

void OBJ3D_NODE::SetMaterialMasks(RENDER::TEXTURE* mask)
{
    for (const OBJ3D_MESH_RECORD& record : MeshRecords) {
        // The old mask is held across the swap so it can still be handed back once the material
        // has let go of it.
        RENDER::TEXTURE* held = TakeRef(record.Material->pMaskTexture.get());
        record.Material->SetMaskTexture(mask);
        RENDER::GiveBackTextureIfLast(pOwner, held);
    }
}

void OBJ3D_NODE::OnMaskChanged()
{
    SetMaterialMasks(bMaskEnabled ? pMaskTexture.get() : nullptr);
}

void OBJ3D_NODE::OnMaskTileChanged()
{
    for (const OBJ3D_MESH_RECORD& record : MeshRecords) {
        record.Material->bTileMaskU = MaskLayer.bTileU;
        record.Material->bTileMaskV = MaskLayer.bTileV;
    }
}

void OBJ3D_NODE::OnImageTileChanged()
{
    for (const OBJ3D_MESH_RECORD& record : MeshRecords) {
        record.Material->bTileDiffuseU = ImageLayer.bTileU;
        record.Material->bTileDiffuseV = ImageLayer.bTileV;
    }
}

void OBJ3D_NODE::OnMaskTexcoordAnimationChanged()
{
    for (const OBJ3D_MESH_RECORD& record : MeshRecords)
        record.Material->SetTexMatrixFlag(MaskLayer.IsAnimationTexcoordEnable(), true);
}

void OBJ3D_NODE::OnImageTexcoordAnimationChanged()
{
    for (const OBJ3D_MESH_RECORD& record : MeshRecords)
        record.Material->SetTexMatrixFlag(ImageLayer.IsAnimationTexcoordEnable(), false);
}

// --- Life cycle -----------------------------------------------------------------------------------

void OBJ3D_NODE::ReleaseResources()
{
    // The masks are detached while the records still exist, before the model and its materials are
    // unloaded.
    SetMaterialMasks(nullptr);
    // The model is let go with its unload: a release made again (the item's last reference going
    // after the slide manager's release) finds none, and neither unloads it nor reaches the
    // scene loader a second time.
    if (const REF_PTR<RENDER::RENDEROBJECT> model = std::move(Model)) {
        if (SLIM_LOADER::LOADER* loader = pOwner->GetSceneLoader())
            loader->UnloadSlimObject(ObjectFile, model.get());
        else
            model->Unload();
    }
    // The unloaded materials have nothing left to draw or change.
    MeshRecords.clear();
    SavedBlendFactors.clear();
    IMAGE_BASE_NODE::ReleaseResources();
}

void OBJ3D_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName)
{
    // The name comes from the source before the base copy runs.
    SetName(source->GetName());
    IMAGE_BASE_NODE::CopyFrom(source, newParent, newName, copySlideName);
    auto* object = dynamic_cast<OBJ3D_NODE*>(source);
    CORE_ASSERT(object);
    ObjectFile = object->ObjectFile;
    bForcedBlend = object->bForcedBlend;
    // The layers are attached to this item again after the base copy.
    AttachLayers();
    // The copy loads its own model from the copied file rather than sharing the source's.
    LoadObject(true);
}

void OBJ3D_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    // An empty file name loads nothing, so the instance stays empty until CopyFrom fills it.
    out.reset(new OBJ3D_NODE("temp", "", pOwner));
}

void OBJ3D_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitObj3D(this);
}

void OBJ3D_NODE::ReloadTextures()
{
    IMAGE_BASE_NODE::ReloadTextures();
    if (ObjectFile.empty())
        return;
    if (!Model) {
        // A node with a file but no model gets a fresh load instead of a reload.
        LoadObject(true);
        return;
    }
    // The records are dropped before the loader reloads the model's objects, and LoadObject(false)
    // then rebuilds them from the reloaded model.
    MeshRecords.clear();
    if (SLIM_LOADER::LOADER* loader = pOwner->GetSceneLoader())
        loader->ReloadSlimObjects(ObjectFile, Model.get(), &pOwner->GetFileSystemRoot());
    LoadObject(false);
}

} // namespace GAME
