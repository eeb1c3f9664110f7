/*
 * Evaluates animation controllers once per frame. Each one maps its clip's time into its key range
 * with MapAnimTime, finds the keys around that time and writes the result to its target.
 * FindKeyPair keeps one cursor per track, so time moving forward frame by frame costs a short scan
 * rather than a full search. Transform values go either to the target's local matrix or to the
 * model owner's blend buffer. Noise controllers share one word table, and the morph controllers of
 * a mesh share its weight record, which Reset clears first.
 */
#include "RenderLIB/Anima/AController.h"

#include <algorithm>
#include <cmath>

#include "Core/ByteCursor.h"
#include "Core/Geometry/Quaternion.h"
#include "Core/NewBug/NewBug.h"
#include "Core/OriginalRand.h"
#include "Render/ModelOwner.h"
#include "Render/OneFrame.h"
#include "Render/RenderObjects.h"
#include "RenderLIB/Anima/BlendBuffer.h"

namespace ANIMA {

namespace {

// The constants of the formats, as the f32 values the data were made with.
const float kQuaternionStep = CORE::FloatFromBits(0x380000FD);  // 3.05185e-5
const float kQuaternionScale = CORE::FloatFromBits(0x46FFFE05); // 32767.01
const float kNoiseScale = CORE::FloatFromBits(0x2F7FFFFD);      // 2.328306e-10
const float kNoiseCentre = CORE::FloatFromBits(0x3F7FFFFE);     // 0.9999999
constexpr float kMorphStep = 1.5259e-5f;

// Into 0..65535 before the conversion, so no value (NaN included) is out of its range.
uint16_t ClampToU16(float value)
{
    // Negative values and NaN fail the comparison and give 0; 70000 becomes 65535, and 1234.9
    // truncates to 1234.
    if (!(value > 0.0f))
        return 0;
    return static_cast<uint16_t>(std::min(value, 65535.0f));
}

float Lerp(float a, float b, float u)
{
    return a + (b - a) * u;
}

// The fraction of t from a to b, 0 when they do not differ (equal key times) and for a NaN.
float Fraction(float t, float a, float b)
{
    // Example: t = 1.5 between keys at 1 and 2 gives 0.5; t = 3 gives 2, which the next line
    // clamps to 1.
    const float u = b - a > 0.0f ? (t - a) / (b - a) : 0.0f;
    return u >= 0.0f ? std::min(u, 1.0f) : 0.0f;
}

// Tries at most three keys beyond the cursor, in the direction of t, and needs a valid cursor and
// at least two keys. Every index returned is below the last, so k + 1 is a key. found stays false
// when none of those keys brackets t, for example when t is at or before key 0 with the cursor on
// key 0.
template <class KEY> uint32_t SearchNearCursor(const std::vector<KEY>& keys, float t, int32_t cursor, bool& found)
{
    const int32_t last = static_cast<int32_t>(keys.size()) - 1;
    found = true;
    if (t > keys[cursor].Time) {
        for (int32_t j = cursor + 1; j <= std::min(cursor + 3, last); ++j)
            if (keys[j].Time >= t)
                return static_cast<uint32_t>(j - 1);
    } else {
        for (int32_t j = cursor - 1; j >= std::max(cursor - 3, 0); --j)
            if (keys[j].Time <= t)
                return static_cast<uint32_t>(j);
    }
    found = false;
    return 0;
}

// The last key from the first to the one before the last whose time is at most t.
template <class KEY> uint32_t BinarySearch(const std::vector<KEY>& keys, float t)
{
    // Needs at least two keys; high starts at the next-to-last key so that k + 1 stays valid.
    // Rounding the middle up lets low = middle make progress. Times {0, 1, 2, 3}, t = 2.5: middle
    // 1 sets low to 1, middle 2 sets low to 2, result 2.
    uint32_t low = 0, high = static_cast<uint32_t>(keys.size()) - 2;
    while (high > low) {
        const uint32_t middle = (low + high + 1) / 2;
        if (keys[middle].Time > t)
            high = middle - 1;
        else
            low = middle;
    }
    return low;
}

template <class KEY> float MappedTime(const KEY_TRACK<KEY>& track, float time)
{
    return MapAnimTime(time, track.FirstTime, track.LastTime, track.ModeBefore, track.ModeAfter);
}

void DequantizeQuaternion4(const uint16_t value[4], float q[4])
{
    for (int i = 0; i < 4; ++i)
        q[i] = DequantizeQuaternion(value[i]);
}

} // namespace

float DequantizeQuaternion(uint16_t value)
{
    // 0 gives -1, and 32767 gives about 0.
    return static_cast<float>(value) * kQuaternionStep - 1.0f;
}

uint16_t QuantizeQuaternion(float q)
{
    // The cast truncates: q = 0 gives 32767.01, so 32767, which decodes back to about 0; q = 1
    // gives 65534.
    return ClampToU16((q + 1.0f) * kQuaternionScale);
}

uint16_t QuantizeValue(float value, float offset, float inverseStep)
{
    // Example: value 12.345, offset 10 and inverseStep 100 give 234.5, truncated to 234.
    return ClampToU16(std::trunc((value - offset) * inverseStep));
}

template <class KEY> uint32_t FindKeyPair(const std::vector<KEY>& keys, float t, int32_t& cursor, float& u)
{
    // u is set first so that every return leaves it defined. A one-key track returns 0, and
    // callers clamp k + 1 to the last key.
    u = 0.0f;
    if (keys.size() == 1) {
        cursor = 0;
        return 0;
    }
    bool found = false;
    uint32_t k = 0;
    // The cursor is -1 before the first search, so it is range-checked before use.
    if (cursor >= 0 && static_cast<size_t>(cursor) < keys.size())
        k = SearchNearCursor(keys, t, cursor, found);
    if (!found)
        k = BinarySearch(keys, t);
    u = Fraction(t, keys[k].Time, keys[k + 1].Time);
    cursor = static_cast<int32_t>(k);
    return k;
}

template uint32_t FindKeyPair(const std::vector<POSITION_KEY>&, float, int32_t&, float&);
template uint32_t FindKeyPair(const std::vector<ROTATION_KEY>&, float, int32_t&, float&);
template uint32_t FindKeyPair(const std::vector<SCALE_KEY>&, float, int32_t&, float&);
template uint32_t FindKeyPair(const std::vector<VISIBILITY_KEY>&, float, int32_t&, float&);

ACONTROLLER_PRSV::~ACONTROLLER_PRSV() = default;

void ACONTROLLER_PRSV::Evaluate(float time, GEOMETRY::V3& position, float rotation[4], GEOMETRY::SCALE_RECORD& scale,
                                int32_t& visibility)
{
    // Data must be set. Each track searches from its own cursor and maps the time with its own key
    // range and modes, so tracks of different lengths loop independently.
    const KADATA_PRSV& data = *Data;
    float u;

    const std::vector<POSITION_KEY>& positions = data.Position.Keys;
    uint32_t k = FindKeyPair(positions, MappedTime(data.Position, time), Cursors[0], u);
    // A one-key track gives k = 0 and k1 = 0, so both ends are the same key. Each axis decodes as
    // u16 x step + offset: value 100, step 0.01 and offset -1 give 0.
    const uint32_t k1 = std::min<uint32_t>(k + 1, static_cast<uint32_t>(positions.size()) - 1);
    for (int axis = 0; axis < 3; ++axis)
        position[axis] = Lerp(positions[k].Value[axis] * data.PositionStep[axis] + data.PositionOffset[axis],
                              positions[k1].Value[axis] * data.PositionStep[axis] + data.PositionOffset[axis], u);

    const std::vector<ROTATION_KEY>& rotations = data.Rotation.Keys;
    k = FindKeyPair(rotations, MappedTime(data.Rotation, time), Cursors[1], u);
    float from[4], to[4];
    DequantizeQuaternion4(rotations[k].Value, from);
    DequantizeQuaternion4(rotations[std::min<size_t>(k + 1, rotations.size() - 1)].Value, to);
    QuaternionSlerp(rotation, u, from, to);

    const std::vector<SCALE_KEY>& scales = data.Scale.Keys;
    k = FindKeyPair(scales, MappedTime(data.Scale, time), Cursors[2], u);
    const SCALE_KEY& s0 = scales[k];
    const SCALE_KEY& s1 = scales[std::min<size_t>(k + 1, scales.size() - 1)];
    for (int axis = 0; axis < 3; ++axis)
        scale.s[axis] = Lerp(s0.Value[axis] * data.ScaleStep + data.ScaleOffset,
                             s1.Value[axis] * data.ScaleStep + data.ScaleOffset, u);
    DequantizeQuaternion4(s0.Axis, from);
    DequantizeQuaternion4(s1.Axis, to);
    QuaternionSlerp(scale.a, u, from, to);

    const std::vector<VISIBILITY_KEY>& visibilities = data.Visibility.Keys;
    k = FindKeyPair(visibilities, MappedTime(data.Visibility, time), Cursors[3], u);
    // The cast below truncates toward zero: from 0 to 1 with u = 0.99 the result is still 0 until
    // the next key is reached.
    const float v0 = visibilities[k].Value;
    const float v1 = visibilities[std::min<size_t>(k + 1, visibilities.size() - 1)].Value;
    visibility = static_cast<int32_t>(Lerp(v0, v1, u)); // both bytes and u in 0..1: always in range
}

void ACONTROLLER_PRSV::Update(RENDER::MODEL_OWNER* application, CLIP_STATE& state)
{
    GEOMETRY::V3 position;
    float rotation[4];
    GEOMETRY::SCALE_RECORD scale;
    int32_t visibility;
    Evaluate(state.Time, position, rotation, scale, visibility);
    // A blended clip leaves the target untouched for now, and the buffer writes it at its next
    // Apply. application is dereferenced only on this path.
    if (state.Blend) {
        application->GetBlendBuffer().Accumulate(state, Target.get(), position, rotation, scale, visibility);
    } else {
        Target->Local.ComposePRS(scale, rotation, position);
        Target->Visible = static_cast<uint32_t>(visibility);
    }
}

NOISE_TABLE::NOISE_TABLE()
{
    // Each of the 64 words is the xor of three successive draws shifted by 0, 11 and 22 bits, so
    // the draws overlap across all 32 bits.
    CORE::ORIGINAL_RAND generator;
    for (uint32_t& word : words) {
        word = 0;
        word ^= generator.Next();
        word ^= generator.Next() << 11;
        word ^= generator.Next() << 22;
    }
}

uint32_t NOISE_TABLE::Next()
{
    // index advances before the read, so the first call returns word 1. Each read xors in the word
    // three places ahead (mod 64), so the table changes as it is read.
    index = (index + 1) & 63;
    words[index] ^= words[(index + 3) & 63];
    return words[index];
}

NOISE_TABLE& NOISE_TABLE::Instance()
{
    // Built at the first call and shared by every noise controller, so the words each controller
    // receives depend on the order of their updates.
    static NOISE_TABLE table;
    return table;
}

ACONTROLLER_VNOISE::~ACONTROLLER_VNOISE() = default;

void ACONTROLLER_VNOISE::Update(RENDER::MODEL_OWNER*, CLIP_STATE& state)
{
    const float t = state.Time;
    // When time goes back, the pulse falls due at once. On the first update both times are 0, so
    // any t >= 0 pulses.
    if (LastTime > t)
        NextTime = t;
    LastTime = t;
    if (t >= NextTime) {
        const float r = static_cast<float>(NOISE_TABLE::Instance().Next());
        // r x kNoiseScale x 2 spans about 0..2, so subtracting the centre gives a factor of about
        // -1..1. Period 2 and Jitter 0.5 at t = 10: factor 0 gives 12, and factor -1 gives 11.5.
        NextTime = (r * kNoiseScale * 2.0f - kNoiseCentre) * Data->Jitter + (Data->Period + t);
        Target->Visible = 1;
    }
}

KADATA_TEXA::~KADATA_TEXA() = default;

void ACONTROLLER_TEXA::Update(RENDER::MODEL_OWNER*, CLIP_STATE& state)
{
    RENDER::ONE_FRAME* pFrame = Data ? Data->Frame.get() : nullptr;
    CORE_ASSERT(pFrame);
    // The expression is the report's text, as written.
    // clang-format off
    CORE_ASSERT(pFrame->GetTextures().size()>0);
    // clang-format on
    const std::vector<REF_PTR<RENDER::TEXTURE>>& textures = pFrame->GetTextures();
    if (textures.size() == 1) {
        pFrame->SetTexture(textures[0].get());
        return;
    }
    const float n = static_cast<float>(textures.size());
    // The range ends n / Rate after Start, the length of n frames: 4 textures at Rate 2 from Start
    // 1 give 1..3.
    const float t =
        MapAnimTime(state.Time, Data->Start, n / Data->Rate + Data->Start, Data->ModeBefore, Data->ModeAfter);
    const float frame = (t - Data->Start) * Data->Rate;
    // The mapped time can equal the end, giving frame n, so the index is clamped to n - 1: t = 3
    // above gives 4, then 3, and t = 2.3 gives 2.6, then 2. A NaN frame picks 0.
    const size_t i = frame > 0.0f ? static_cast<size_t>(std::min(frame, n - 1.0f)) : 0;
    pFrame->SetTexture(textures[i].get());
}

ACONTROLLER_MORPH::~ACONTROLLER_MORPH() = default;

void ACONTROLLER_MORPH::Reset(CLIP_STATE&)
{
    for (int i = 0; i < 4; ++i) {
        pWeights->Weights[i] = 0.0f;
        pWeights->TargetIds[i] = 0;
    }
}

void ACONTROLLER_MORPH::Update(RENDER::MODEL_OWNER*, CLIP_STATE& state)
{
    // Key times are fractions of the duration: with Duration 2, a key time of 32768 lies about 1 s
    // after Start.
    const float step = Duration * kMorphStep;
    const float t = MapAnimTime(state.Time, Start, Start + Duration, ModeBefore, ModeAfter);
    auto timeOf = [&](uint32_t j) { return static_cast<float>(KeyTimes[j]) * step + Start; };
    const uint32_t last = static_cast<uint32_t>(KeyTimes.size()) - 1;

    // Starts from the previous pair: i steps back while its key is later than t, stopping at 0,
    // then j steps forward while t is past it, stopping at last. At least two keys are needed.
    uint32_t i = std::min(Cursor, last - 1);
    while (i >= 1 && timeOf(i) > t)
        --i;
    uint32_t j = i + 1;
    while (t > timeOf(j) && j < last) {
        i = j;
        ++j;
    }
    Cursor = i;
    // Times before the first key or after the last extrapolate; equal key times do not divide.
    const float span = timeOf(j) - timeOf(i);
    const double u = span > 0.0f ? (t - timeOf(i)) / span : 0.0;
    // Computed in double as (w_i + u x (w_j - w_i)) x step: weights 0 and 65535 at u = 0.5 give
    // about 0.5.
    const double w = u * kMorphStep * (static_cast<double>(KeyWeights[j]) - KeyWeights[i]) +
                     static_cast<double>(KeyWeights[i]) * kMorphStep;
    const float weight = static_cast<float>(w);

    // Ids are the target index + 1, so 0 marks a free pair.
    const uint32_t id = static_cast<uint32_t>(Target) + 1;
    for (int pair = 0; pair < 4; ++pair) {
        // After a Reset, pairs fill in order, so a free pair means no later pair holds this
        // target.
        if (pWeights->TargetIds[pair] == 0) {
            pWeights->Weights[pair] = weight;
            pWeights->TargetIds[pair] = id;
            return;
        }
        if (pWeights->TargetIds[pair] == id) {
            pWeights->Weights[pair] += weight;
            return;
        }
    }
    int smallest = 0;
    for (int pair = 1; pair < 4; ++pair)
        if (pWeights->Weights[pair] < pWeights->Weights[smallest])
            smallest = pair;
    // When other targets hold all four pairs, only a greater weight replaces the first smallest
    // one; otherwise the weight is dropped.
    if (weight > pWeights->Weights[smallest]) {
        pWeights->Weights[smallest] = weight;
        pWeights->TargetIds[smallest] = id;
    }
}

} // namespace ANIMA
