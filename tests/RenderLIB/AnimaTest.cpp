// Animation controllers without a device: the time mapping of tracks, clip stepping, the key
// search near the last key, keyframe evaluation through the blend table, visibility pulses from
// the process-wide noise table, texture lists and morph weights.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "RecordingRenderer.h"
#include "Render/OneFrame.h"
#include "Render/RenderObjects.h"
#include "RenderLIB/Anima/AController.h"
#include "RenderLIB/Anima/BlendBuffer.h"
#include "SceneTestOwner.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"

namespace {

using ANIMA::CLIP_STATE;
using ANIMA::MapAnimTime;
using GEOMETRY::V3;

TEST(Anima, MapAnimTimeClampsLoopsAndPingPongs)
{
    struct CASE {
        float T, First, Last;
        int32_t Before, After;
        float Expected;
    };
    const CASE cases[] = {
        {5.0f, 1.0f, 1.0f, 0, 0, 1.0f},           // one key: its time
        {5.0f, 1.0f, 1.000005f, 1, 1, 1.000005f}, // a range of 1e-5 or less: the last key's time
        {3.0f, 1.0f, 2.0f, 0, 0, 2.0f},           // clamp after
        {0.0f, 1.0f, 2.0f, 0, 0, 1.0f},           // clamp before
        {1.5f, 1.0f, 2.0f, 1, 1, 1.5f},           // inside: as it is
        {3.5f, 1.0f, 3.0f, 0, 1, 1.5f},           // loop: last + 0.25 range gives first + 0.25 range
        {3.5f, 1.0f, 3.0f, 0, 2, 2.5f},           // ping-pong: last - 0.25 range
        {5.5f, 1.0f, 3.0f, 0, 2, 1.5f},           // ping-pong, forward again
        {-0.25f, 0.0f, 1.0f, 2, 0, 0.25f},        // ping-pong before the first key
        {-1.25f, 0.0f, 1.0f, 2, 0, 0.75f},        {-0.25f, 0.0f, 1.0f, 1, 0, 0.75f}, // loop before the first key
        {5.0f, 1.0f, 2.0f, 0, 3, 2.0f},                                              // modes 3 and up clamp
        {-7.0f, 1.0f, 2.0f, 9, 0, 1.0f},          {1e30f, 0.0f, 1.0f, 0, 2, 0.0f},   // far beyond: finite and inside
    };
    for (const CASE& c : cases) {
        const float mapped = MapAnimTime(c.T, c.First, c.Last, c.Before, c.After);
        EXPECT_NEAR(mapped, c.Expected, 1e-5f)
            << c.T << " in [" << c.First << ", " << c.Last << "] modes " << c.Before << "/" << c.After;
    }
}

TEST(Anima, ClipsStepBySpeedKeepTimeWhenPausedAndAddUpSmallSteps)
{
    CLIP_STATE clip;
    EXPECT_FALSE(clip.Step(0.000004));
    EXPECT_FALSE(clip.Step(0.000008));
    EXPECT_TRUE(clip.Step(0.000012)); // the small steps add up
    EXPECT_NEAR(clip.Time, 0.000012f, 1e-9f);

    clip.Speed = 2.0f;
    clip.Step(1.000012);
    EXPECT_NEAR(clip.Time, 2.000012f, 1e-6f);
    clip.Paused = 1;
    EXPECT_TRUE(clip.Step(3.0));
    EXPECT_NEAR(clip.Time, 2.000012f, 1e-6f);
    EXPECT_EQ(clip.LastTime, 3.0f);
    clip.Paused = 0;
    clip.Step(3.5); // resumes from where the application is, without a jump
    EXPECT_NEAR(clip.Time, 3.000012f, 1e-6f);
}

// The search near the cursor finds the same key pair as a plain search, whatever the order of
// the times asked.
TEST(Anima, KeySearchNearTheCursorAgreesWithAPlainSearch)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> step(0.01f, 1.0f);
    for (size_t count : {2u, 3u, 5u, 40u}) {
        std::vector<ANIMA::POSITION_KEY> keys(count);
        float time = -3.0f;
        for (ANIMA::POSITION_KEY& key : keys)
            key.Time = time += step(random);
        std::uniform_real_distribution<float> anywhere(keys.front().Time, keys.back().Time);
        int32_t cursor = -1;
        for (int i = 0; i < 2000; ++i) {
            // Mostly small steps forward, now and then a jump anywhere.
            float t = i % 50 == 0 ? anywhere(random) : std::min(keys.back().Time, anywhere(random));
            if (i % 50 != 0 && i % 3 != 0 && cursor >= 0)
                t = std::min(keys.back().Time, keys[static_cast<size_t>(cursor)].Time + step(random) * 0.5f);
            float u = -1.0f;
            const uint32_t k = ANIMA::FindKeyPair(keys, t, cursor, u);
            size_t plain = 0;
            while (plain + 2 < count && keys[plain + 1].Time <= t)
                ++plain;
            const float expected = plain + (t - keys[plain].Time) / (keys[plain + 1].Time - keys[plain].Time);
            ASSERT_NEAR(k + u, expected, 1e-4f) << "count " << count << " t " << t;
            ASSERT_EQ(cursor, static_cast<int32_t>(k));
        }
    }
    // Equal key times do not divide by zero.
    std::vector<ANIMA::POSITION_KEY> step2 = {{1.0f, {}}, {1.0f, {}}, {2.0f, {}}};
    int32_t cursor = -1;
    float u = -1.0f;
    ANIMA::FindKeyPair(step2, 1.0f, cursor, u);
    EXPECT_TRUE(std::isfinite(u));
}

// A keyframe controller whose tracks each hold one key: position (x, y, z) in whole units,
// identity rotation and scale, and the visibility byte.
REF_PTR<ANIMA::ACONTROLLER_PRSV> Still(RENDER::OBJECT* target, V3 position, int8_t visibility)
{
    REF_PTR<ANIMA::KADATA_PRSV> data = new ANIMA::KADATA_PRSV();
    data->Position.Add(
        {0.0f,
         {static_cast<uint16_t>(position.x), static_cast<uint16_t>(position.y), static_cast<uint16_t>(position.z)}});
    const uint16_t one = ANIMA::QuantizeQuaternion(1.0f), zero = ANIMA::QuantizeQuaternion(0.0f);
    data->Rotation.Add({0.0f, {zero, zero, zero, one}});
    data->ScaleStep = 1.0f;
    data->Scale.Add({0.0f, {1, 1, 1}, {zero, zero, zero, one}});
    data->Visibility.Add({0.0f, visibility});
    REF_PTR<ANIMA::ACONTROLLER_PRSV> controller = new ANIMA::ACONTROLLER_PRSV();
    controller->Data = data;
    controller->Target = target;
    return controller;
}

TEST(Anima, BlendedClipsMixByWeightAndShowTheSignedGreatestVisibility)
{
    TESTS::TEST_SCENE_OWNER app;
    REF_PTR<RENDER::OBJECT> node = new RENDER::OBJECT(&app);
    CLIP_STATE light, heavy;
    light.Weight = 1.0f;
    heavy.Weight = 3.0f;
    Still(node.get(), V3(0, 0, 0), -1)->Update(&app, light);
    Still(node.get(), V3(4, 8, 0), 0)->Update(&app, heavy);
    app.Blend.Apply();                           // as the model does once all its clips have run
    EXPECT_NEAR(node->Local[3][0], 3.0f, 1e-3f); // 0.25 x 0 + 0.75 x 4
    EXPECT_NEAR(node->Local[3][1], 6.0f, 1e-3f);
    EXPECT_EQ(node->Visible, 0u); // max(-1, 0) compared as signed values
    EXPECT_EQ(app.Blend.GetEntryCount(), 1u);
    EXPECT_EQ(app.Blend.GetEntry(0).Count, 2u);

    // After a reset the next clip starts the mean again; a reset applies what is pending; an
    // unblended clip sets its own values at once.
    app.Blend.Reset();
    EXPECT_TRUE(app.Blend.IsClean());
    Still(node.get(), V3(2, 0, 0), 1)->Update(&app, light);
    app.Blend.Reset();
    EXPECT_NEAR(node->Local[3][0], 2.0f, 1e-3f);
    CLIP_STATE unblended;
    unblended.Blend = 0;
    Still(node.get(), V3(5, 0, 0), 7)->Update(&app, unblended);
    EXPECT_NEAR(node->Local[3][0], 5.0f, 1e-3f);
    EXPECT_EQ(node->Visible, 7u);
}

TEST(Anima, ObjectsBeyondTheBlendTableAreAppliedUnblended)
{
    TESTS::TEST_SCENE_OWNER app;
    std::vector<REF_PTR<RENDER::OBJECT>> nodes;
    CLIP_STATE clip;
    TESTS::LOG_CAPTURE log;
    for (uint32_t i = 0; i < ANIMA::BLEND_BUFFER::ENTRY_COUNT + 3; ++i) {
        nodes.push_back(new RENDER::OBJECT(&app));
        Still(nodes.back().get(), V3(static_cast<float>(i % 100), 1, 0), 1)->Update(&app, clip);
    }
    EXPECT_EQ(app.Blend.GetEntryCount(), ANIMA::BLEND_BUFFER::ENTRY_COUNT);
    app.Blend.Apply();
    for (uint32_t i = 0; i < nodes.size(); ++i)
        ASSERT_NEAR(nodes[i]->Local[3][0], static_cast<float>(i % 100), 1e-3f) << i;
    EXPECT_EQ(log.Count("blended in one update"), 1u);
    app.Blend.Reset();
    EXPECT_EQ(app.Blend.GetEntryCount(), 0u);
}

TEST(Anima, TheNoiseTableIsTheOriginalGeneratorsSequence)
{
    // The first values of the original C runtime's rand() from its default seed.
    const uint32_t first[6] = {41, 18467, 6334, 26500, 19169, 15724};
    const ANIMA::NOISE_TABLE table;
    EXPECT_EQ(table.GetWords()[0], first[0] ^ first[1] << 11 ^ first[2] << 22);
    EXPECT_EQ(table.GetWords()[1], first[3] ^ first[4] << 11 ^ first[5] << 22);
    ANIMA::NOISE_TABLE advanced;
    const uint32_t expected = table.GetWords()[1] ^ table.GetWords()[4];
    EXPECT_EQ(advanced.Next(), expected);
}

TEST(Anima, NoisePulsesAtOnceAfterEachPeriodAndWhenTimeGoesBack)
{
    TESTS::TEST_SCENE_OWNER app;
    REF_PTR<RENDER::OBJECT> node = new RENDER::OBJECT(&app);
    ANIMA::ACONTROLLER_VNOISE noise;
    noise.Data = new ANIMA::KADATA_VNOISE();
    noise.Data->Period = 1.0f;
    noise.Target = node;
    CLIP_STATE clip;
    const std::pair<float, uint32_t> steps[] = {{0.0f, 1}, {0.5f, 0}, {0.99f, 0}, {1.0f, 1}, {1.2f, 0}, {0.3f, 1}};
    for (const auto& step : steps) {
        node->Visible = 0;
        clip.Time = step.first;
        noise.Update(&app, clip);
        EXPECT_EQ(node->Visible, step.second) << step.first;
    }
    // With jitter the next pulse lies within a period plus or minus the jitter.
    noise.Data->Jitter = 0.25f;
    clip.Time = 5.0f;
    noise.Update(&app, clip);
    EXPECT_GE(noise.NextTime, 5.75f);
    EXPECT_LT(noise.NextTime, 6.25f);
}

TEST(Anima, TextureListsPickTheirFrameByRate)
{
    TESTS::TEST_SCENE_OWNER app;
    std::vector<REF_PTR<RENDER::TEXTURE>> textures;
    std::vector<RENDER::TEXTURE*> list;
    for (int i = 0; i < 3; ++i) {
        textures.push_back(new RenderTest::TEST_TEXTURE);
        list.push_back(textures.back().get());
    }
    ANIMA::ACONTROLLER_TEXA texa;
    texa.Data = new ANIMA::KADATA_TEXA();
    texa.Data->Rate = 2.0f;
    texa.Data->Frame = new RENDER::ONE_FRAME(&app);
    texa.Data->Frame->SetTextures(list);
    CLIP_STATE clip;
    const std::pair<float, int> steps[] = {{0.0f, 0}, {0.6f, 1}, {1.4f, 2}, {9.0f, 2}, {-3.0f, 0}};
    for (const auto& step : steps) {
        clip.Time = step.first;
        texa.Update(&app, clip);
        EXPECT_EQ(texa.Data->Frame->GetTexture(), list[static_cast<size_t>(step.second)]) << step.first;
    }
    texa.Data->Frame->SetTextures({});
    EXPECT_EQ(TESTS::ExpectFatal([&] { texa.Update(&app, clip); }),
              "Assertion failed (pFrame->GetTextures().size()>0)");
    texa.Data->Frame.reset();
    EXPECT_EQ(TESTS::ExpectFatal([&] { texa.Update(&app, clip); }), "Assertion failed (pFrame)");
}

TEST(Anima, MorphWeightsFillFreePairsAddToTheirOwnAndReplaceOnlyASmallerOne)
{
    TESTS::TEST_SCENE_OWNER app;
    RENDER::MORPH_WEIGHTS weights;
    ANIMA::ACONTROLLER_MORPH morph;
    morph.pWeights = &weights;
    morph.Duration = 2.0f;
    morph.KeyTimes = {0, 65535};
    morph.KeyWeights = {0, 65535};
    CLIP_STATE clip;
    clip.Time = 1.0f;

    morph.Reset(clip);
    morph.Target = 2;
    morph.Update(&app, clip);
    EXPECT_NEAR(weights.Weights[0], 0.5f, 1e-3f);
    EXPECT_EQ(weights.TargetIds[0], 3u);
    morph.Update(&app, clip); // the same target adds to its own pair
    EXPECT_NEAR(weights.Weights[0], 1.0f, 1e-3f);

    // All four pairs held by other targets: only a greater weight replaces the smallest.
    const float held[4] = {0.9f, 0.4f, 0.7f, 0.4f};
    for (int i = 0; i < 4; ++i) {
        weights.Weights[i] = held[i];
        weights.TargetIds[i] = 10 + i;
    }
    morph.Target = 0;
    clip.Time = 0.7f; // weight 0.35
    morph.Update(&app, clip);
    EXPECT_EQ(weights.TargetIds[1], 11u);
    clip.Time = 1.6f; // weight 0.8
    morph.Update(&app, clip);
    EXPECT_EQ(weights.TargetIds[1], 1u); // the first of the two smallest
    EXPECT_NEAR(weights.Weights[1], 0.8f, 1e-3f);
    EXPECT_EQ(weights.TargetIds[3], 13u);
    morph.Reset(clip);
    EXPECT_EQ(weights.TargetIds[1], 0u);
    EXPECT_EQ(weights.Weights[1], 0.0f);
}

} // namespace
