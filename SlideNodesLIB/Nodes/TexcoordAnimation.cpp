/*
 * Holds one texture layer's texcoord state. The setters store crop, tiling and the enable flag,
 * tell the owning item through that layer's hook, and push addressing and the matrix flag into the
 * item's draw and pick shader blocks. Timed changes are TTASK<float> entries added to the owner
 * item's Tasks list and aimed at OffsetU, OffsetV or Angle. Endless changes are SHIFT_CONTROLLERs
 * in the item's Controllers list, held in ULoop, VLoop and RotationLoop. Update wraps the angle
 * and writes the eight-value matrix into the blocks. Until Attach sets pOwnerItem, the task and
 * loop starters return before creating anything.
 */
#include "SlideNodesLIB/Nodes/TexcoordAnimation.h"

#include <algorithm>
#include <cmath>

#include "Core/Tasks.h"
#include "Render/ShaderData.h"
#include "SlideNodesLIB/Nodes/MaskBaseNode.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"

namespace GAME {
namespace {

// One full turn in radians: the rotation loop's rate is TWO_PI / period, and Update wraps the
// angle by this amount.
constexpr float TWO_PI = 6.28318530717958647692f;

// Task ids of the layers' animations: image layer first, mask layer second.
constexpr int32_t TASK_ID_ROTATE[2] = {2, 3};
// Indexed by IsMask(), so false selects the image layer's id (index 0) and true selects the mask
// layer's (index 1); a mask layer's ShiftU, for example, uses 17.
constexpr int32_t TASK_ID_SHIFT_U[2] = {15, 17};
constexpr int32_t TASK_ID_SHIFT_V[2] = {16, 18};

// HUD addressing codes.
constexpr int32_t ADDRESS_WRAP = 1;
// ApplyToShaderData uses ADDRESS_WRAP for a tiled axis and this code for an untiled one.
constexpr int32_t ADDRESS_CLAMP = 3;

// The comparison is strict, so a value exactly NODE::EPSILON from zero counts as non-zero. It
// serves both the unchanged-crop test (on differences) and the rejection of loop times, distances
// and periods that would otherwise become divisors.
bool IsAboutZero(float value)
{
    return std::fabs(value) < NODE::EPSILON;
}

} // namespace

// Kind is not validated: any value other than KIND_MASK makes IsMask false, so the layer behaves
// as the image layer.
TEXCOORD_ANIMATION::TEXCOORD_ANIMATION(int32_t kind, NODE_OWNER* application) : Kind(kind), pApplication(application) {}

// The loops' controllers stay in the item's list, which the item releases itself.
TEXCOORD_ANIMATION::~TEXCOORD_ANIMATION() = default;

// ApplyToShaderData needs both blocks to be non-null, so an Attach with a null pick block writes
// the addressing into neither block.
void TEXCOORD_ANIMATION::Attach(MASK_BASE_NODE* item, RENDER::SHADERDATA_HUD* drawBlock,
                                RENDER::SHADERDATA_HUD* pickBlock)
{
    pOwnerItem = item;
    pDrawShaderData.reset(drawBlock);
    pPickShaderData.reset(pickBlock);
    ApplyToShaderData();
}

// After this, StartShift and StartLoop return early and ApplyToShaderData and Update write
// nothing; any controllers already held in ULoop, VLoop and RotationLoop stay held.
void TEXCOORD_ANIMATION::Detach()
{
    pOwnerItem = nullptr;
    pDrawShaderData.reset();
    pPickShaderData.reset();
}

// --- Crop, tiling, enable ---------------------------------------------------------------------------

void TEXCOORD_ANIMATION::SetCrop(float left, float top, float right, float bottom)
{
    // When nothing changes, this returns before RequireRenderer, so an unchanged crop never
    // reaches the renderer or the item's hook.
    if (IsAboutZero(left - CropLeft) && IsAboutZero(top - CropTop) && IsAboutZero(right - CropRight) &&
        IsAboutZero(bottom - CropBottom))
        return;
    // The item's hook may rebuild its geometry through the renderer: a refusal comes before the
    // crop changes.
    if (pOwnerItem)
        pApplication->RequireRenderer();
    CropLeft = left;
    CropTop = top;
    CropRight = right;
    CropBottom = bottom;
    // The hook runs only after all four edges are stored, so it reads the complete new crop.
    if (pOwnerItem)
        pOwnerItem->OnCropChanged();
}

void TEXCOORD_ANIMATION::SetTileEnables(bool u, bool v)
{
    // Unlike SetCrop, this asks for no renderer. ApplyToShaderData at the end runs even while
    // detached and then simply returns.
    if (u == bTileU && v == bTileV)
        return;
    bTileU = u;
    bTileV = v;
    if (pOwnerItem) {
        if (IsMask())
            pOwnerItem->OnMaskTileChanged();
        else
            pOwnerItem->OnImageTileChanged();
    }
    ApplyToShaderData();
}

void TEXCOORD_ANIMATION::SetAnimationTexcoordEnable(bool on)
{
    if (on == bAnimationEnabled)
        return;
    bAnimationEnabled = on;
    if (pOwnerItem) {
        if (IsMask())
            pOwnerItem->OnMaskTexcoordAnimationChanged();
        else
            pOwnerItem->OnImageTexcoordAnimationChanged();
    }
    // Turning the flag on starts no loop: stored loop parameters run again only through ResetLoops
    // or the loop-start methods.
    if (!on) {
        ShiftUVLoopStop();
        RotateUVLoopStop();
    }
    // With animation off, both blocks' matrix flag becomes false, and Update stops writing
    // matrices into them.
    ApplyToShaderData();
}

// --- Tasks ------------------------------------------------------------------------------------------

void TEXCOORD_ANIMATION::StartShift(float* target, bool* changed, float time, float value, float delay, int32_t id)
{
    // A detached layer queues nothing, and the target value is left as it is.
    if (!pOwnerItem)
        return;
    CORE::TASK_LIST& tasks = pOwnerItem->Tasks;
    // The task gets the field and its changed flag by pointer, plus the list it lives in; Start is
    // then given the application's current animation time as its start.
    auto* task = new CORE::TTASK<float>(target, value, time, delay, changed, 0, 1.0f, id, &tasks);
    tasks.emplace_back(task);
    task->Start(static_cast<float>(pApplication->GetAnimationTime()));
}

void TEXCOORD_ANIMATION::ShiftU(float time, float value, float delay)
{
    // IsMask() converts to index 0 or 1 of the per-layer id table.
    StartShift(&OffsetU, &bUChanged, time, value, delay, TASK_ID_SHIFT_U[IsMask()]);
}

void TEXCOORD_ANIMATION::ShiftV(float time, float value, float delay)
{
    StartShift(&OffsetV, &bVChanged, time, value, delay, TASK_ID_SHIFT_V[IsMask()]);
    SavedOffsetV = value;
}

void TEXCOORD_ANIMATION::ShiftUV(float time, float u, float v, float delay)
{
    ShiftU(time, u, delay);
    ShiftV(time, v, delay);
}

void TEXCOORD_ANIMATION::RotateUV(float time, float angle, float delay)
{
    if (bAnimationEnabled && !RotationLoop)
        StartShift(&Angle, &bAngleChanged, time, angle, delay, TASK_ID_ROTATE[IsMask()]);
}

// --- Loops ------------------------------------------------------------------------------------------

CORE::SHIFT_CONTROLLER* TEXCOORD_ANIMATION::StartLoop(float* target, float rate)
{
    // The rate is the value's change per second; for example, ShiftLoopStart with distance 1 over
    // time 2 passes 0.5.
    if (!pOwnerItem)
        return nullptr;
    return new CORE::SHIFT_CONTROLLER(target, rate, &pOwnerItem->Controllers);
}

void TEXCOORD_ANIMATION::EndLoop(REF_PTR<CORE::SHIFT_CONTROLLER>& loop)
{
    if (!loop)
        return;
    // Remove takes the controller out of the item's list before the holder lets go of it. A null
    // loop returns at once, so stopping twice does nothing the second time.
    loop->Remove();
    loop.reset();
}

void TEXCOORD_ANIMATION::ShiftLoopStart(REF_PTR<CORE::SHIFT_CONTROLLER>& loop, float& offset, float& savedOffset,
                                        float time, float distance)
{
    // A disabled layer returns before stopping anything, so the stored time and distance are all
    // that change.
    if (!bAnimationEnabled)
        return;
    // Stopping first restores the offset from savedOffset, so a restarted loop's start point is
    // the offset from before the old loop, not wherever that loop had moved it.
    ShiftLoopStop(loop, offset, savedOffset);
    // This rejects a time that would be a zero divisor. The old loop is already stopped, so
    // ShiftULoopStart(2, 0), for example, just ends a running U loop.
    if (IsAboutZero(time) || IsAboutZero(distance) || !pOwnerItem)
        return;
    // Remembered so that ShiftLoopStop can put the offset back.
    savedOffset = offset;
    loop.reset(StartLoop(&offset, distance / time));
}

void TEXCOORD_ANIMATION::ShiftLoopStop(REF_PTR<CORE::SHIFT_CONTROLLER>& loop, float& offset, float savedOffset)
{
    if (!loop)
        return;
    // Only a running loop restores the offset; without one, an offset set by tasks stays as it is.
    offset = savedOffset;
    EndLoop(loop);
}

void TEXCOORD_ANIMATION::ShiftULoopStart(float time, float distance)
{
    // Stored before ShiftLoopStart so that ResetLoops can replay them even when this call starts
    // nothing.
    ULoopTime = time;
    ULoopDistance = distance;
    ShiftLoopStart(ULoop, OffsetU, SavedOffsetU, time, distance);
}

void TEXCOORD_ANIMATION::ShiftVLoopStart(float time, float distance)
{
    VLoopTime = time;
    VLoopDistance = distance;
    ShiftLoopStart(VLoop, OffsetV, SavedOffsetV, time, distance);
}

void TEXCOORD_ANIMATION::ShiftUVLoopStart(float time, float distanceU, float distanceV)
{
    ShiftULoopStart(time, distanceU);
    ShiftVLoopStart(time, distanceV);
}

void TEXCOORD_ANIMATION::ShiftULoopStop()
{
    ShiftLoopStop(ULoop, OffsetU, SavedOffsetU);
}

void TEXCOORD_ANIMATION::ShiftVLoopStop()
{
    ShiftLoopStop(VLoop, OffsetV, SavedOffsetV);
}

void TEXCOORD_ANIMATION::ShiftUVLoopStop()
{
    ShiftULoopStop();
    ShiftVLoopStop();
}

void TEXCOORD_ANIMATION::RotateUVLoopStart(float period, float)
{
    RotationPeriod = period;
    if (!bAnimationEnabled)
        return;
    // Stopping sets Angle to 0, so every rotation loop starts from angle 0.
    RotateUVLoopStop();
    if (IsAboutZero(period)) {
        RotationPeriod = 0.0f;
        return;
    }
    // Radians per second; for example, a period of 4 gives TWO_PI / 4, about 1.571.
    RotationLoop.reset(StartLoop(&Angle, TWO_PI / period));
}

void TEXCOORD_ANIMATION::RotateUVLoopStop()
{
    // There is no saved angle, unlike the shift loops, so an angle reached by a RotateUV task is
    // also reset here.
    Angle = 0.0f;
    EndLoop(RotationLoop);
}

void TEXCOORD_ANIMATION::ResetLoops()
{
    // Each start method stops its own loop first, so repeated calls leave at most one controller
    // per axis. While disabled, all three calls only store their parameters again.
    RotateUVLoopStart(RotationPeriod, 0.0f);
    ShiftULoopStart(ULoopTime, ULoopDistance);
    ShiftVLoopStart(VLoopTime, VLoopDistance);
}

void TEXCOORD_ANIMATION::SetPivot(float u, float v)
{
    PivotU = u;
    PivotV = v;
}

// --- Frame and shader data --------------------------------------------------------------------------

void TEXCOORD_ANIMATION::GetTexMatrix(float out[8]) const
{
    // The last two entries add the pivot to the offsets. For example, Angle 0, pivot (0.5, 0.5)
    // and OffsetU 0.25 give {1, 0, 0.5, 0.5, -0, 1, 0.75, 0.5}.
    const float c = std::cos(Angle), s = std::sin(Angle);
    const float values[8] = {c, s, PivotU, PivotV, -s, c, OffsetU + PivotU, OffsetV + PivotV};
    std::copy(values, values + 8, out);
}

void TEXCOORD_ANIMATION::WriteTexMatrix(RENDER::SHADERDATA_HUD& block, const float values[8]) const
{
    // The slot is chosen by kind, so an item's image and mask layers can share one block without
    // overwriting each other.
    float* matrix = IsMask() ? block.MaskTexMatrix : block.MainTexMatrix;
    std::copy(values, values + 8, matrix);
}

// The pick block gets the matrix too: an item whose pick pass samples its texture (opacity-map
// selection) must be hit where its animated texture is shown, not through the texel at (0, 0).
void TEXCOORD_ANIMATION::Update()
{
    // The wrap fires only beyond ±TWO_PI; for example, 6.5 becomes about 0.217.
    if (bAngleChanged || RotationLoop) {
        if (Angle > TWO_PI)
            Angle -= TWO_PI;
        else if (Angle < -TWO_PI)
            Angle += TWO_PI;
        // The flag is cleared here, after the wrap, not by the task that set it.
        bAngleChanged = false;
    }
    // The wrap above runs even while detached or disabled; only the matrix write needs the draw
    // block and the enable flag.
    if (!pDrawShaderData || !bAnimationEnabled)
        return;
    float values[8];
    GetTexMatrix(values);
    WriteTexMatrix(*pDrawShaderData, values);
    if (pPickShaderData)
        WriteTexMatrix(*pPickShaderData, values);
}

void TEXCOORD_ANIMATION::ApplyToShaderData()
{
    // Unlike Update, this needs both blocks, so a half-attached layer writes nothing.
    if (!pDrawShaderData || !pPickShaderData)
        return;
    const int32_t addressU = bTileU ? ADDRESS_WRAP : ADDRESS_CLAMP;
    const int32_t addressV = bTileV ? ADDRESS_WRAP : ADDRESS_CLAMP;
    for (RENDER::SHADERDATA_HUD* block : {pDrawShaderData.get(), pPickShaderData.get()}) {
        if (IsMask()) {
            block->MaskAddressU = addressU;
            block->MaskAddressV = addressV;
            block->bMaskMatrix = bAnimationEnabled;
        } else {
            block->MainAddressU = addressU;
            block->MainAddressV = addressV;
            block->bMainMatrix = bAnimationEnabled;
        }
        // Each block rebuilds its defines after its fields change, once per block on every call.
        block->BuildDefines();
    }
}

// --- Copying ----------------------------------------------------------------------------------------

void TEXCOORD_ANIMATION::CloneLoop(REF_PTR<CORE::SHIFT_CONTROLLER>& loop,
                                   const REF_PTR<CORE::SHIFT_CONTROLLER>& otherLoop, float* target)
{
    // A loop of this layer's own would otherwise go on moving the value from the item's list.
    EndLoop(loop);
    // Ending this layer's loop first means that an absent loop on the other layer leaves this
    // layer with none.
    if (!otherLoop || !pOwnerItem)
        return;
    // The clone is aimed at this layer's own field and is put in this item's Controllers list.
    CORE::SHIFT_CONTROLLER* clone = otherLoop->Clone(target, &pOwnerItem->Controllers);
    loop.reset(clone);
    clone->Release(); // the reference Clone gave the caller; the holder keeps its own
}

void TEXCOORD_ANIMATION::Assign(const TEXCOORD_ANIMATION& other)
{
    // Self-assignment returns at once; otherwise CloneLoop would end the very loops it is about to
    // clone.
    if (&other == this)
        return;
    // Kind is copied, so assigning from a mask layer makes this a mask layer, which changes the
    // block slots and task ids it uses.
    Kind = other.Kind;
    bTileU = other.bTileU;
    bTileV = other.bTileV;
    CropLeft = other.CropLeft;
    CropTop = other.CropTop;
    CropRight = other.CropRight;
    CropBottom = other.CropBottom;
    OffsetU = other.OffsetU;
    OffsetV = other.OffsetV;
    Angle = other.Angle;
    bUChanged = other.bUChanged;
    bVChanged = other.bVChanged;
    bAngleChanged = other.bAngleChanged;
    ULoopTime = other.ULoopTime;
    ULoopDistance = other.ULoopDistance;
    VLoopTime = other.VLoopTime;
    VLoopDistance = other.VLoopDistance;
    RotationPeriod = other.RotationPeriod;
    PivotU = other.PivotU;
    PivotV = other.PivotV;
    SavedOffsetU = other.SavedOffsetU;
    SavedOffsetV = other.SavedOffsetV;
    // Cloned after the offsets and angle are copied, so each clone moves a field that already
    // holds the other layer's value.
    CloneLoop(ULoop, other.ULoop, &OffsetU);
    CloneLoop(VLoop, other.VLoop, &OffsetV);
    CloneLoop(RotationLoop, other.RotationLoop, &Angle);
    // When both flags are already equal, SetAnimationTexcoordEnable returns at once, so
    // ApplyToShaderData is not run by Assign.
    SetAnimationTexcoordEnable(other.bAnimationEnabled);
}

} // namespace GAME
