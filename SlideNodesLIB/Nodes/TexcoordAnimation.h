// GAME::TEXCOORD_ANIMATION: the texture-coordinate state of one texture layer of an item, its
// main texture (image layer) or its mask (mask layer). It holds
// - a crop rectangle, which the item turns into the texture coordinates of its vertices;
// - per-axis tiling, which picks the layer's addressing (wrap or clamp);
// - a texture matrix of U and V offsets and a rotation about a pivot, applied by the HUD
//   programs while the layer's animation is enabled. Tasks move the offsets and the angle over a
//   time (shifts, rotation); controllers move them for ever (shift loops, rotation loop).
//
// The layer lives in its item (GAME::MASK_BASE_NODE) and runs its tasks and controllers in the
// item's lists. Until the item class attaches it (owner item, then its colour and pick blocks)
// and after ReleaseResources detaches it, every operation changes the layer's own fields only:
// no task or controller is started, no owner is told of anything and no block is written.
//
//   image.GetImageLayer().SetAnimationTexcoordEnable(true);
//   image.GetImageLayer().ShiftULoopStart(2.0f, 1.0f);   // half a texture width per second
//   ...                                                   // the item's Update moves it
//   image.GetImageLayer().ShiftULoopStop();               // back to where it started
#pragma once

#include <cstdint>

#include "Core/Controllers.h"
#include "ReferenceHelper.h"

namespace RENDER {
class SHADERDATA_HUD;
}

namespace GAME {

class MASK_BASE_NODE;
class NODE_OWNER;

class TEXCOORD_ANIMATION {
public:
    enum KIND : int32_t {
        KIND_IMAGE = 0,
        KIND_MASK = 1,
    };

    TEXCOORD_ANIMATION(int32_t kind, NODE_OWNER* application);
    ~TEXCOORD_ANIMATION();
    TEXCOORD_ANIMATION(const TEXCOORD_ANIMATION&) = delete;
    TEXCOORD_ANIMATION& operator=(const TEXCOORD_ANIMATION&) = delete;

    // The item that is told of changes and runs the animations, and its colour and pick blocks;
    // then the layer's addressing and matrix flag go into both blocks.
    void Attach(MASK_BASE_NODE* item, RENDER::SHADERDATA_HUD* drawBlock, RENDER::SHADERDATA_HUD* pickBlock);
    // Forgets the item and gives the blocks back (the item releases its resources).
    void Detach();

    // Nothing when all four are within 1e-5 of the stored crop; else the item asked for the
    // renderer (NODE_OWNER::RequireRenderer) while attached, then the crop stored and the item told.
    void SetCrop(float left, float top, float right, float bottom);
    void SetTileEnables(bool u, bool v);
    // Switching off stops the shift loops (their offsets put back) and the rotation loop (the
    // angle back to 0); their parameters stay for ResetLoops.
    void SetAnimationTexcoordEnable(bool on);
    bool IsAnimationTexcoordEnable() const { return bAnimationEnabled; }

    // Tasks on the offsets, whatever the enable flag; a new one replaces the running one.
    void ShiftU(float time, float value, float delay);
    // As ShiftU; the value also becomes the V offset that a stopping V loop puts back.
    void ShiftV(float time, float value, float delay);
    void ShiftUV(float time, float u, float v, float delay);
    // A task on the angle (radians), only while enabled and without a rotation loop.
    void RotateUV(float time, float angle, float delay);

    // The offset moves by `distance` every `time` seconds. The parameters are always stored; the
    // loop runs only while enabled and when neither is about 0 (a running one is stopped first).
    void ShiftULoopStart(float time, float distance);
    void ShiftVLoopStart(float time, float distance);
    void ShiftUVLoopStart(float time, float distanceU, float distanceV);
    // The offset back to its value at the loop's start.
    void ShiftULoopStop();
    void ShiftVLoopStop();
    void ShiftUVLoopStop();
    // One full turn every `period` seconds; a period of about 0 stops the rotation and stores 0.
    // The second argument has no effect.
    void RotateUVLoopStart(float period, float unused = 0.0f);
    // Always puts the angle back to 0.
    void RotateUVLoopStop();
    // Starts every loop again from its stored parameters (the rotation first).
    void ResetLoops();

    // The centre of the rotation; it takes effect at the next Update.
    void SetPivot(float u, float v);

    // Once per frame, before the item's tasks and controllers run: the angle kept within a turn
    // (one wrap a frame) and, while enabled, the texture matrix into both blocks.
    void Update();
    // The addressing of the layer's texture (wrap when tiled, else clamp) and its matrix flag
    // into both blocks, which then rebuild their defines. Nothing while not attached.
    void ApplyToShaderData();
    // Takes the other layer's state; its running loops run again here, in this layer's item.
    // The item, the application and the blocks stay this layer's. The enable flag comes last,
    // so the item is told when it changes.
    void Assign(const TEXCOORD_ANIMATION& other);

    // The eight values of the texture matrix: cos a, sin a, pivot u, pivot v, -sin a, cos a,
    // offset u + pivot u, offset v + pivot v.
    void GetTexMatrix(float out[8]) const;

    // --- Where the layer lives ---
    int32_t Kind;
    NODE_OWNER* pApplication;             // its clock starts the tasks
    MASK_BASE_NODE* pOwnerItem = nullptr; // not counted: the layer lives in it

    // --- Crop and tiling ---
    float CropLeft = 0.0f;
    float CropTop = 0.0f;
    float CropRight = 1.0f;
    float CropBottom = 1.0f;
    bool bTileU = false;
    bool bTileV = false;

    // --- The texture matrix: offsets and turn about the pivot ---
    float OffsetU = 0.0f;
    float OffsetV = 0.0f;
    float Angle = 0.0f; // radians
    float PivotU = 0.5f;
    float PivotV = 0.5f;
    bool bUChanged = false;
    bool bVChanged = false;
    bool bAngleChanged = false;

    // --- Loops ---
    bool bAnimationEnabled = false;
    float SavedOffsetU = 0.0f;
    float SavedOffsetV = 0.0f;
    REF_PTR<CORE::SHIFT_CONTROLLER> ULoop;
    REF_PTR<CORE::SHIFT_CONTROLLER> VLoop;
    REF_PTR<CORE::SHIFT_CONTROLLER> RotationLoop;
    float ULoopTime = 1.0f;
    float ULoopDistance = 0.0f;
    float VLoopTime = 1.0f;
    float VLoopDistance = 0.0f;
    float RotationPeriod = 0.0f; // seconds per turn

    // --- The item's blocks, which take the layer's addressing and matrix ---
    REF_PTR<RENDER::SHADERDATA_HUD> pDrawShaderData;
    REF_PTR<RENDER::SHADERDATA_HUD> pPickShaderData;

private:
    bool IsMask() const { return Kind == KIND_MASK; }
    void StartShift(float* target, bool* changed, float time, float value, float delay, int32_t id);
    // A controller on the value in the item's list, or null while not attached.
    CORE::SHIFT_CONTROLLER* StartLoop(float* target, float rate);
    // Takes the loop out of the item's list and drops it.
    static void EndLoop(REF_PTR<CORE::SHIFT_CONTROLLER>& loop);
    void ShiftLoopStart(REF_PTR<CORE::SHIFT_CONTROLLER>& loop, float& offset, float& savedOffset, float time,
                        float distance);
    void ShiftLoopStop(REF_PTR<CORE::SHIFT_CONTROLLER>& loop, float& offset, float savedOffset);
    // A running loop of the other layer, cloned onto this layer's value.
    void CloneLoop(REF_PTR<CORE::SHIFT_CONTROLLER>& loop, const REF_PTR<CORE::SHIFT_CONTROLLER>& otherLoop,
                   float* target);
    void WriteTexMatrix(RENDER::SHADERDATA_HUD& block, const float values[8]) const;
};

} // namespace GAME
