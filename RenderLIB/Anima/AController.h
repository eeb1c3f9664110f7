// Animation controllers: each turns the time of its clip into a change of one object of a loaded
// model. ACONTROLLER_PRSV drives an object's local matrix and visibility from quantised keys
// (through the blend table when its clip blends), ACONTROLLER_VNOISE makes an object visible at
// random intervals, ACONTROLLER_TEXA picks the current texture of a texture list, and
// ACONTROLLER_MORPH writes the weight of one morph target into a morph mesh's weight record.
//
// Every frame a model calls Reset on every controller of its enabled clips, then steps each
// enabled clip and calls Update on its controllers (RENDER::ANIM_CLIP).
#pragma once

#include <cstdint>
#include <vector>

#include "Core/Geometry/Matrix.h"
#include "ReferenceHelper.h"
#include "RenderLIB/Anima/ClipState.h"

namespace RENDER {
class MODEL_OWNER;
class OBJECT;
class ONE_FRAME;
class ROBJECT;
struct MORPH_WEIGHTS;
} // namespace RENDER

namespace ANIMA {

class ACONTROLLER : public REFERENCEABLE {
public:
    // Called once per frame on every controller of every enabled clip before any clip updates.
    virtual void Reset(CLIP_STATE& state) { (void)state; }
    // Applies the clip's current time.
    virtual void Update(RENDER::MODEL_OWNER* application, CLIP_STATE& state) = 0;
};

// Keys of the keyframe tracks, values quantised to 16 bits.
struct POSITION_KEY {
    float Time;
    uint16_t Value[3];
};
struct ROTATION_KEY {
    float Time;
    uint16_t Value[4]; // quaternion x, y, z, w
};
struct SCALE_KEY {
    float Time;
    uint16_t Value[3];
    uint16_t Axis[4]; // the scale axes' quaternion
};
struct VISIBILITY_KEY {
    float Time;
    int8_t Value;
};

template <class KEY> struct KEY_TRACK {
    int32_t ModeBefore = 0;
    int32_t ModeAfter = 0;
    std::vector<KEY> Keys; // ascending times, at least one key
    // The times of the first and the last key, beside the keys so that mapping a clip time into
    // the track does not reach into them.
    float FirstTime = 0.0f;
    float LastTime = 0.0f;

    void Add(const KEY& key)
    {
        if (Keys.empty())
            FirstTime = key.Time;
        Keys.push_back(key);
        LastTime = key.Time;
    }
};

// A component of a quantised quaternion: u16 x 3.05185e-5 - 1.
float DequantizeQuaternion(uint16_t value);
// The inverse, clamped into 0..65535: trunc((q + 1) x 32767.01).
uint16_t QuantizeQuaternion(float q);
// trunc((value - offset) x inverseStep) clamped into 0..65535 (NaN gives 0).
uint16_t QuantizeValue(float value, float offset, float inverseStep);

class KADATA_PRSV : public REFERENCEABLE {
public:
    float PositionOffset[3] = {0.0f, 0.0f, 0.0f};
    float PositionStep[3] = {1.0f, 1.0f, 1.0f};
    float ScaleOffset = 0.0f;
    float ScaleStep = 1.0f;
    KEY_TRACK<POSITION_KEY> Position;
    KEY_TRACK<ROTATION_KEY> Rotation;
    KEY_TRACK<SCALE_KEY> Scale;
    KEY_TRACK<VISIBILITY_KEY> Visibility;
};

// The key pair around time t: returns k (t lies from key k to key k + 1) and the fraction u
// between them (0..1). The cursor is the key of the previous search: the three keys on the side
// of t are tried first, then a binary search. A track of one key gives k = 0 and u = 0.
template <class KEY> uint32_t FindKeyPair(const std::vector<KEY>& keys, float t, int32_t& cursor, float& u);

class ACONTROLLER_PRSV : public ACONTROLLER {
public:
    ACONTROLLER_PRSV() = default;
    ~ACONTROLLER_PRSV() override;
    ACONTROLLER_PRSV(const ACONTROLLER_PRSV&) = delete;
    ACONTROLLER_PRSV& operator=(const ACONTROLLER_PRSV&) = delete;

    void Update(RENDER::MODEL_OWNER* application, CLIP_STATE& state) override;

    // The values of the tracks at the clip time, without applying them.
    void Evaluate(float time, GEOMETRY::V3& position, float rotation[4], GEOMETRY::SCALE_RECORD& scale,
                  int32_t& visibility);

    REF_PTR<KADATA_PRSV> Data;
    REF_PTR<RENDER::OBJECT> Target;
    int32_t Cursors[4] = {-1, -1, -1, -1}; // position, rotation, scale, visibility; -1: none yet
};

class KADATA_VNOISE : public REFERENCEABLE {
public:
    float Period = 0.0f;
    float Jitter = 0.0f;
};

// The process-wide source of the noise controllers' intervals: 64 words mixed from the C
// runtime generator of the original platform with its default seed, so the sequence is the same
// on every run.
class NOISE_TABLE {
public:
    NOISE_TABLE();
    // The next word of the sequence.
    uint32_t Next();
    const uint32_t* GetWords() const { return words; }

    static NOISE_TABLE& Instance();

private:
    uint32_t words[64];
    uint32_t index = 0;
};

class ACONTROLLER_VNOISE : public ACONTROLLER {
public:
    ACONTROLLER_VNOISE() = default;
    ~ACONTROLLER_VNOISE() override;
    ACONTROLLER_VNOISE(const ACONTROLLER_VNOISE&) = delete;
    ACONTROLLER_VNOISE& operator=(const ACONTROLLER_VNOISE&) = delete;

    // Makes the target visible when the clip time reaches the next pulse, and draws the time of
    // the pulse after it: period plus jitter times a factor in [-1, 1).
    void Update(RENDER::MODEL_OWNER* application, CLIP_STATE& state) override;

    REF_PTR<KADATA_VNOISE> Data;
    REF_PTR<RENDER::OBJECT> Target;
    float NextTime = 0.0f;
    float LastTime = 0.0f;
};

class KADATA_TEXA : public REFERENCEABLE {
public:
    ~KADATA_TEXA() override;

    int32_t ModeBefore = 0;
    int32_t ModeAfter = 0;
    float Rate = 0.0f;                // frames per second
    float Start = 0.0f;               // clip time of frame 0
    REF_PTR<RENDER::ONE_FRAME> Frame; // its texture list is played
};

class ACONTROLLER_TEXA : public ACONTROLLER {
public:
    // A frame without texture list is the fatal assertion "pFrame->GetTextures().size()>0", no
    // frame "pFrame".
    void Update(RENDER::MODEL_OWNER* application, CLIP_STATE& state) override;

    REF_PTR<KADATA_TEXA> Data;
};

// The weight of one morph target, from 16-bit key times (duration / 65535 from the start) and
// weights (1 / 65535).
class ACONTROLLER_MORPH : public ACONTROLLER {
public:
    ACONTROLLER_MORPH() = default;
    ~ACONTROLLER_MORPH() override;
    ACONTROLLER_MORPH(const ACONTROLLER_MORPH&) = delete;
    ACONTROLLER_MORPH& operator=(const ACONTROLLER_MORPH&) = delete;

    // Clears the weight record, so that each frame it holds the strongest targets of the clips.
    void Reset(CLIP_STATE& state) override;
    // Puts the weight into a free pair of the record, adds it to the pair of the same target, or
    // replaces the smallest weight when all four pairs hold other targets and it is greater.
    void Update(RENDER::MODEL_OWNER* application, CLIP_STATE& state) override;

    int32_t ModeBefore = 0;
    int32_t ModeAfter = 0;
    float Start = 0.0f;
    float Duration = 0.0f;
    int32_t Target = 0; // index of the morph target in the mesh's list
    std::vector<uint16_t> KeyTimes;
    std::vector<uint16_t> KeyWeights;          // as many as KeyTimes, at least two
    RENDER::MORPH_WEIGHTS* pWeights = nullptr; // inside pMesh
    REF_PTR<RENDER::ROBJECT> Mesh;             // keeps the weight record alive
    uint32_t Cursor = 0;
};

} // namespace ANIMA
