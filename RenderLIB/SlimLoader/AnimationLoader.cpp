// The animation loader: the scene's controllers, grouped into source clips, become the model's
// clips with one running controller per track. Keyframe tracks are quantised to 16 bits per
// value over each controller's ranges, and keys that repeat both neighbours are dropped.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Core/ByteCursor.h"
#include "Core/NewBug/NewBug.h"
#include "Core/Strings.h"
#include "Render/RenderObject.h"
#include "Render/RenderObjects.h"
#include "RenderLIB/SlimLoader/SlimLoader.h"
#include "SlimLIB/Records.h"
#include "SlimLIB/XRMesh.h"

namespace SLIM_LOADER {

namespace {

// The number of 16-bit steps a range is split into: a range's step is its width divided by this,
// and its inverse step is this divided by the width.
const float kQuantizationSpan = CORE::FloatFromBits(0x477FFF03); // 65535.01
// Ranges narrower than this are widened by kWidening on each side before quantising, so a track
// that never moves (width 0) does not divide by zero.
constexpr float kNarrowRange = 0.6f;
constexpr float kWidening = 0.5f;

// A source key: its time and up to seven values (visibility: one byte as a value).
struct SOURCE_KEY {
    float Time;
    float Values[7];
};

// The keys of one track of a keyframe record; a track without keys is refused.
std::vector<SOURCE_KEY> SourceKeys(const SLIM::XPRSV_TRACK& track, int trackIndex)
{
    static const char* const kTrackNames[] = {"position", "rotation", "scale", "visibility"};
    const uint32_t keySize = SLIM::XPRSVCONTROLLER::KEY_SIZES[trackIndex];
    // Only whole keys are read: bytes left after the last full key are ignored.
    const size_t count = track.Keys.size() / keySize;
    if (count == 0)
        SLIM::BrokenRecord("XPRSVCONTROLLER", STRING::Format("the %s track has no keys", kTrackNames[trackIndex]));
    std::vector<SOURCE_KEY> keys(count);
    CORE::BYTE_CURSOR in(track.Keys);
    // The four-byte time and the four-byte float values fill the key size, rounded down by the
    // integer division.
    const int valueCount = (static_cast<int>(keySize) - 4) / 4;
    for (SOURCE_KEY& key : keys) {
        key.Time = in.F32();
        for (int i = 0; i < valueCount; ++i)
            key.Values[i] = in.F32();
        // On the visibility track a signed byte follows any float values and is stored in
        // Values[0] as a float, so the comparisons and the int8 cast later treat it like any other
        // value.
        if (trackIndex == SLIM::XPRSVCONTROLLER::VISIBILITY)
            key.Values[0] = static_cast<float>(in.I8());
    }
    return keys;
}

// Keys count as equal when each of the first valueCount values lies within ANIMA::TIME_EPSILON of
// the other's; the rest of Values is never looked at. A NaN difference fails the test, so such a
// key is never dropped as a repeat.
bool SameValues(const SOURCE_KEY& a, const SOURCE_KEY& b, int valueCount)
{
    for (int i = 0; i < valueCount; ++i)
        if (!(std::fabs(a.Values[i] - b.Values[i]) < ANIMA::TIME_EPSILON))
            return false;
    return true;
}

// The first and the last key, and every key whose value differs from one of its neighbours.
std::vector<SOURCE_KEY> KeptKeys(const std::vector<SOURCE_KEY>& keys, int valueCount)
{
    // Example: values A, A, A, B at indices 0 to 3. Index 0 is kept as the first key, 1 is dropped
    // because it matches both neighbours, 2 is kept because it differs from 3, and 3 is kept as
    // the last key, giving 0, 2, 3. A flat run keeps only its two ends, and one or two keys are
    // always all kept.
    std::vector<SOURCE_KEY> kept;
    for (size_t i = 0; i < keys.size(); ++i) {
        // The inner test also keeps i - 1 and i + 1 in bounds for the comparisons.
        const bool inner = i > 0 && i + 1 < keys.size();
        if (!inner || !SameValues(keys[i], keys[i - 1], valueCount) || !SameValues(keys[i], keys[i + 1], valueCount))
            kept.push_back(keys[i]);
    }
    return kept;
}

// A value range to quantise over: a narrow one widened, then its offset, step and inverse step.
struct RANGE {
    // Min and Max start inverted, so the first Widen sets both ends to that value.
    float Min = FLT_MAX;
    float Max = -FLT_MAX;
    // Set by Finish; until then it stays 1.
    float InverseStep = 1.0f;

    void Widen(float value)
    {
        Min = std::min(Min, value);
        Max = std::max(Max, value);
    }
    // Worked: values from 2.0 to 2.3 give a width of 0.3, below 0.6, so the range becomes 1.5 to
    // 2.8, with offset 1.5 and step 1.3 / kQuantizationSpan. A range 0.6 wide or wider is used as
    // found. Call this only after every Widen.
    void Finish(float& offset, float& step)
    {
        if (std::fabs(Max - Min) < kNarrowRange) {
            Min -= kWidening;
            Max += kWidening;
        }
        offset = Min;
        // The step goes into the animation data; InverseStep stays on the range and is what the
        // quantising loops use.
        step = (Max - Min) / kQuantizationSpan;
        InverseStep = kQuantizationSpan / (Max - Min);
    }
};

// The before and after modes are copied from the source track as plain integers.
template <class KEY> void CopyModes(ANIMA::KEY_TRACK<KEY>& track, const SLIM::XPRSV_TRACK& source)
{
    track.ModeBefore = static_cast<int32_t>(source.ModeBefore);
    track.ModeAfter = static_cast<int32_t>(source.ModeAfter);
}

} // namespace

// Clips are appended after any clips the model already holds, one per source clip, in source
// order; without source clips nothing changes. This runs after the tree is built, because each
// controller looks up its target node in Tree.
void LOADER::LoadSlimAnimations()
{
    if (SourceClips.empty())
        return;
    const size_t first = pTarget->Clips.size();
    pTarget->Clips.resize(first + SourceClips.size());
    for (size_t i = 0; i < SourceClips.size(); ++i)
        BuildAnimClip(pTarget->Clips[first + i], SourceClips[i]);
}

void LOADER::BuildAnimClip(RENDER::ANIM_CLIP& clip, const SLIM::SOURCE_CLIP& source)
{
    // An unnamed source clip is named "Default", so several unnamed clips share that name.
    clip.Name = source.Name.empty() ? "Default" : source.Name;
    const size_t sz = source.Tracks.size();
    CORE_ASSERT(sz);
    // There is one slot per source track, by index. Tracks that make no controller (texture
    // animation, range) leave their slot null.
    clip.Controllers.assign(sz, nullptr);
    // These are widened by each PRSV and morph controller. A clip with neither keeps FLT_MAX and
    // -FLT_MAX.
    float keyMin = FLT_MAX, keyMax = -FLT_MAX;
    bool hasRange = false;
    float rangeStart = FLT_MAX, rangeEnd = -FLT_MAX;
    for (size_t i = 0; i < sz; ++i) {
        const SLIM::SOURCE_TRACK& track = source.Tracks[i];
        SLIM::XOBJECTCONTROLLER* record = track.Controller.get();
        if (auto* prsv = dynamic_cast<SLIM::XPRSVCONTROLLER*>(record)) {
            auto* controller = new ANIMA::ACONTROLLER_PRSV();
            clip.Controllers[i] = controller;
            BuildPrsvController(controller, prsv, keyMin, keyMax, track.pNode);
        } else if (dynamic_cast<SLIM::XTEXACONTROLLER*>(record)) {
            // Texture-animation tracks of nodes are not played.
        } else if (auto* range = dynamic_cast<SLIM::XLACONTROLLER*>(record)) {
            // Only a range track with RangeOn counts; if several have it on, the last one's start
            // and end are kept.
            if (range->RangeOn) {
                hasRange = true;
                rangeStart = range->RangeStart;
                rangeEnd = range->RangeEnd;
            }
        } else if (auto* noise = dynamic_cast<SLIM::XVNOISECONTROLLER*>(record)) {
            auto* controller = new ANIMA::ACONTROLLER_VNOISE();
            clip.Controllers[i] = controller;
            BuildNoiseController(controller, noise, track.pNode);
        } else if (auto* morph = dynamic_cast<SLIM::MORPHCONTROLLER*>(record)) {
            auto* controller = new ANIMA::ACONTROLLER_MORPH();
            clip.Controllers[i] = controller;
            BuildMorphController(controller, morph, keyMin, keyMax, track.pNode);
        } else {
            CORE_ASSERT(0);
        }
    }
    // State is reset to its defaults before the range and key span are written.
    clip.State = ANIMA::CLIP_STATE();
    clip.State.HasRange = hasRange ? 1 : 0;
    clip.State.RangeStart = rangeStart;
    clip.State.RangeEnd = rangeEnd;
    clip.State.KeyMin = keyMin;
    clip.State.KeyMax = keyMax;
}

// Looks in the whole built tree for the node with the scene node's name; the result is null when
// the name is not found.
REF_PTR<RENDER::OBJECT> LOADER::TrackTarget(SLIM::XOBJECT* node)
{
    RENDER::OBJECT* found = nullptr;
    Tree->FindByNameRaw(node->GetName(), found);
    return found;
}

// A track whose node is missing from the built tree stops the load with a fatal error.
void LOADER::SetTrackTarget(REF_PTR<RENDER::OBJECT>& target, SLIM::XOBJECT* node)
{
    target = TrackTarget(node);
    if (!target)
        FATAL("Assertion failed (%s)", "Dst.pObject");
}

void LOADER::BuildPrsvController(ANIMA::ACONTROLLER_PRSV* controller, const SLIM::XPRSVCONTROLLER* record,
                                 float& keyMin, float& keyMax, SLIM::XOBJECT* node)
{
    CORE_ASSERT(record);
    REF_PTR<ANIMA::KADATA_PRSV> data = new ANIMA::KADATA_PRSV();
    controller->Data = data;

    // Per track, the keys left after repeats are dropped, in file order.
    std::vector<SOURCE_KEY> kept[SLIM::XPRSVCONTROLLER::TRACK_COUNT];
    // These are the values compared per key on each track, indexed like kept. Scale's seven values
    // are three factors followed by a four-value axis, as the scale loop below reads them.
    static const int kValueCounts[SLIM::XPRSVCONTROLLER::TRACK_COUNT] = {3, 4, 7, 1};
    RANGE position[3], scale;
    for (int t = 0; t < SLIM::XPRSVCONTROLLER::TRACK_COUNT; ++t) {
        const std::vector<SOURCE_KEY> keys = SourceKeys(record->Tracks[t], t);
        // The clip's span uses the first and last source keys, in file order. KeptKeys always
        // keeps both, so dropping repeats never shrinks the span.
        keyMin = std::min(keyMin, keys.front().Time);
        keyMax = std::max(keyMax, keys.back().Time);
        kept[t] = KeptKeys(keys, kValueCounts[t]);
    }
    CopyModes(data->Position, record->Tracks[SLIM::XPRSVCONTROLLER::POSITION]);
    CopyModes(data->Rotation, record->Tracks[SLIM::XPRSVCONTROLLER::ROTATION]);
    CopyModes(data->Scale, record->Tracks[SLIM::XPRSVCONTROLLER::SCALE]);
    CopyModes(data->Visibility, record->Tracks[SLIM::XPRSVCONTROLLER::VISIBILITY]);

    // Ranges are built from kept keys only, so they cover exactly the values that are quantised.
    for (const SOURCE_KEY& key : kept[SLIM::XPRSVCONTROLLER::POSITION])
        for (int axis = 0; axis < 3; ++axis)
            position[axis].Widen(key.Values[axis]);
    // Scale uses one range for all three axes: each key widens it by its smallest and largest
    // factor. For example, factors (1, 2, 4) widen it by 1 and 4.
    for (const SOURCE_KEY& key : kept[SLIM::XPRSVCONTROLLER::SCALE]) {
        scale.Widen(std::min({key.Values[0], key.Values[1], key.Values[2]}));
        scale.Widen(std::max({key.Values[0], key.Values[1], key.Values[2]}));
    }
    // Finish must run before quantising: it writes the offsets and steps into the data and sets
    // the InverseStep used below.
    for (int axis = 0; axis < 3; ++axis)
        position[axis].Finish(data->PositionOffset[axis], data->PositionStep[axis]);
    scale.Finish(data->ScaleOffset, data->ScaleStep);

    for (const SOURCE_KEY& key : kept[SLIM::XPRSVCONTROLLER::POSITION]) {
        ANIMA::POSITION_KEY quantized{key.Time, {}};
        for (int axis = 0; axis < 3; ++axis)
            quantized.Value[axis] =
                ANIMA::QuantizeValue(key.Values[axis], data->PositionOffset[axis], position[axis].InverseStep);
        data->Position.Add(quantized);
    }
    // Rotation values go through QuantizeQuaternion, which takes no range.
    for (const SOURCE_KEY& key : kept[SLIM::XPRSVCONTROLLER::ROTATION]) {
        ANIMA::ROTATION_KEY quantized{key.Time, {}};
        for (int i = 0; i < 4; ++i)
            quantized.Value[i] = ANIMA::QuantizeQuaternion(key.Values[i]);
        data->Rotation.Add(quantized);
    }
    for (const SOURCE_KEY& key : kept[SLIM::XPRSVCONTROLLER::SCALE]) {
        ANIMA::SCALE_KEY quantized{key.Time, {}, {}};
        for (int axis = 0; axis < 3; ++axis)
            quantized.Value[axis] = ANIMA::QuantizeValue(key.Values[axis], data->ScaleOffset, scale.InverseStep);
        // The four axis values are quantised as a quaternion, not over the scale range.
        for (int i = 0; i < 4; ++i)
            quantized.Axis[i] = ANIMA::QuantizeQuaternion(key.Values[3 + i]);
        data->Scale.Add(quantized);
    }
    // Visibility keys keep their byte value, cast back from float to int8.
    for (const SOURCE_KEY& key : kept[SLIM::XPRSVCONTROLLER::VISIBILITY])
        data->Visibility.Add(ANIMA::VISIBILITY_KEY{key.Time, static_cast<int8_t>(key.Values[0])});

    // The target is looked up last, after all keys are stored; a missing node stops the load.
    SetTrackTarget(controller->Target, node);
}

// A noise controller copies only its period and jitter. It has no keys and leaves the clip's key
// span alone.
void LOADER::BuildNoiseController(ANIMA::ACONTROLLER_VNOISE* controller, const SLIM::XVNOISECONTROLLER* record,
                                  SLIM::XOBJECT* node)
{
    CORE_ASSERT(record);
    REF_PTR<ANIMA::KADATA_VNOISE> data = new ANIMA::KADATA_VNOISE();
    data->Period = record->Period;
    data->Jitter = record->Jitter;
    controller->Data = data;
    SetTrackTarget(controller->Target, node);
}

void LOADER::BuildMorphController(ANIMA::ACONTROLLER_MORPH* controller, const SLIM::MORPHCONTROLLER* record,
                                  float& keyMin, float& keyMax, SLIM::XOBJECT* node)
{
    // The morph targets come from the scene node's render record. The controller's target is the
    // index of the first one whose name equals the record's TargetName.
    const std::vector<SLIM::XMORPHTARGET>* pTargetMesh = SLIM::MorphTargetsOf(node->RenderObject.get());
    CORE_ASSERT(pTargetMesh);
    // Stays -1 until a match is found; the loop stops at the first match.
    int32_t ntarget = -1;
    for (size_t i = 0; i < pTargetMesh->size() && ntarget < 0; ++i)
        if ((*pTargetMesh)[i].Name == record->TargetName)
            ntarget = static_cast<int32_t>(i);
    // The expression is the report's text, as written.
    // clang-format off
    CORE_ASSERT(ntarget>=0);
    // clang-format on
    if (record->KeyTimes.size() != record->Weights.size() || record->KeyTimes.size() < 2)
        SLIM::BrokenRecord(
            "MORPHCONTROLLER",
            STRING::Format("%zu key times and %zu weights; two or more of each, as many of both, are needed",
                           record->KeyTimes.size(), record->Weights.size()));
    controller->Target = ntarget;
    controller->ModeBefore = record->ModeBefore;
    controller->ModeAfter = record->ModeAfter;
    controller->Start = record->Start;
    controller->Duration = record->Duration;
    // Key times and weights are copied as they are and paired by index.
    controller->KeyTimes = record->KeyTimes;
    controller->KeyWeights = record->Weights;

    // The built node is found by name again to reach the weight array of its render mesh.
    const REF_PTR<RENDER::OBJECT> pO = TrackTarget(node);
    CORE_ASSERT(pO);
    RENDER::ROBJECT* mesh = pO->pRenderObject.get();
    // Only morph meshes and morph skin meshes have the weight array this controller points into.
    // The pointer leads into the built mesh, which is also recorded in Mesh.
    if (pO->KindCode == RENDER::OBJECT_KIND_MORPHMESH && mesh)
        controller->pWeights = &static_cast<RENDER::RMORPHMESH*>(mesh)->Weights;
    else if (pO->KindCode == RENDER::OBJECT_KIND_MORPHSKINMESH && mesh)
        controller->pWeights = &static_cast<RENDER::RMORPHSKINMESH*>(mesh)->Weights;
    else
        CORE_ASSERT(0);
    controller->Mesh = mesh;
    // Example: Start 2 and Duration 3 widen the clip's span to cover 2 to 5.
    keyMin = std::min(keyMin, record->Start);
    keyMax = std::max(keyMax, record->Start + record->Duration);
}

} // namespace SLIM_LOADER
