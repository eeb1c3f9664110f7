// Controller, texture-map and material records: every kind written and read back at the sizes
// the format gives, the older material revisions, the vertex formats materials ask for, and
// material comparison.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Core/ByteWriter.h"
#include "SlimLIB/Records.h"
#include "SlimLIB/XShader.h"
#include "support/FatalCapture.h"
#include "support/SceneWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

using TESTS::RecordBytes;

// Tests that controller and material objects survive being written with RecordBytes and read back
// through ReadXObjectController and ReadXShader, at body sizes the tests work out by hand. They
// also check that older material bodies keep defaults for fields they lack, that unknown kinds and
// revisions end in fatal reports, how GetVertexFormat picks a format, and where Equals tolerates
// or ignores differences. SomePrsv, SomeMorph and SomeMaterial each build a fresh sample object,
// so no test sees another's edits. TESTS::ExpectFatal runs a lambda and returns the fatal message
// text, which the tests compare.
REF_PTR<SLIM::XOBJECTCONTROLLER> ReadController(const Bytes& record)
{
    return SLIM::ReadXObjectController(record.data(), static_cast<uint32_t>(record.size()));
}

REF_PTR<SLIM::XSHADER> ReadMaterial(const Bytes& record)
{
    return SLIM::ReadXShader(record.data(), static_cast<uint32_t>(record.size()));
}

REF_PTR<SLIM::XPRSVCONTROLLER> SomePrsv()
{
    REF_PTR<SLIM::XPRSVCONTROLLER> prsv = new SLIM::XPRSVCONTROLLER("Walk");
    // Track 0 carries 32 bytes and track 3 carries 10; they appear as the 32 + 10 in the expected
    // body size of 52 + 32 + 10.
    prsv->Tracks[0] = {1, 2, Bytes(32, 7)};
    prsv->Tracks[3] = {0, 1, Bytes(10, 9)};
    return prsv;
}

REF_PTR<SLIM::MORPHCONTROLLER> SomeMorph()
{
    REF_PTR<SLIM::MORPHCONTROLLER> morph = new SLIM::MORPHCONTROLLER("Smile");
    // A negative ModeBefore checks that the morph modes keep their sign through a write and a
    // read.
    morph->ModeBefore = -1;
    morph->ModeAfter = 2;
    morph->Start = 0.5f;
    morph->Duration = 2.0f;
    morph->TargetName = "mouth";
    // The expected morph body counts 2 bytes for each of these 3 key times and 2 weights, as 2 *
    // (3 + 2).
    morph->KeyTimes = {0, 65535, 12};
    morph->Weights = {0, 40000};
    return morph;
}

// A material with every map present, one of them with a controller.
REF_PTR<SLIM::XSHADER_BASE> SomeMaterial(uint32_t kind = SLIM::SHADER_STANDARD)
{
    REF_PTR<SLIM::XSHADER> created = SLIM::NewXShader("Chrome", kind);
    // The cast assumes NewXShader returned an XSHADER_BASE for this kind; SomeMaterial is also
    // called with SHADER_STANDARD_SKIN.
    auto* material = static_cast<SLIM::XSHADER_BASE*>(created.get());
    material->DiffuseColor[1] = 0.25f;
    material->Glossiness = 25.0f;
    material->FlagA = 1;
    // The 18 characters of this key and the 4 bytes of each of the two frames make up the diffuse
    // map size of 58 + 18 + 4 * 2.
    material->DiffuseMap.Key = "2XCLKDS||metal.png";
    material->DiffuseMap.Frames = {3, 4};
    material->BumpMap.Key = "bump.png";
    // The empty-named texture-animation controller adds its whole 17-byte record to the bump map's
    // size, because its body is 0 bytes and its name is empty.
    material->BumpMap.Controller = new SLIM::XTEXACONTROLLER("");
    // The fifth map's second text and WordD exist only from revision 1, and ReservedFloats only
    // from revision 2, so the revision test can see them dropped.
    material->FifthMap.SecondText = "fifth";
    material->WordD = 77;
    material->ReservedFloats[2] = 0.5f;
    return material;
}

TEST(SlimMaterialRecords, ControllersRoundTripAtTheirRecordSizes)
{
    REF_PTR<SLIM::XLACONTROLLER> range = new SLIM::XLACONTROLLER("Range");
    range->RangeOn = true;
    range->RangeEnd = 3.0f;
    REF_PTR<SLIM::XVNOISECONTROLLER> noise = new SLIM::XVNOISECONTROLLER("");
    noise->Period = 0.5f;
    struct CASE {
        REF_PTR<SLIM::XOBJECTCONTROLLER> Controller;
        uint32_t BodySize;
    };
    // A texture-animation controller writes an empty body, while play-range and noise bodies are a
    // fixed 13 and 12 bytes.
    const CASE cases[] = {
        {SomePrsv(), 52 + 32 + 10},          {new SLIM::XTEXACONTROLLER("Texa"), 0}, {range, 13}, {noise, 12},
        {SomeMorph(), 27 + 5 + 2 * (3 + 2)},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.Controller->Kind);
        EXPECT_EQ(c.Controller->GetSize(), c.BodySize);
        const Bytes record = RecordBytes(*c.Controller);
        // Each record is its body plus 17 bytes of framing plus the name: revision word 4, name
        // length word 4, terminating byte 1, kind 4, body size 4. For "Walk" that is 94 + 4 + 17 =
        // 115.
        EXPECT_EQ(record.size(), c.BodySize + c.Controller->Name.size() + 17);
        REF_PTR<SLIM::XOBJECTCONTROLLER> read = ReadController(record);
        EXPECT_EQ(read->Kind, c.Controller->Kind);
        EXPECT_EQ(read->Name, c.Controller->Name);
        // Writing the read object again must give the same bytes, so the reader keeps every stored
        // field.
        EXPECT_EQ(RecordBytes(*read), record);
    }
}

TEST(SlimMaterialRecords, ControllerBodiesAsStored)
{
    // A texture-animation body is not read, whatever it holds.
    CORE::BYTE_WRITER texa;
    texa.U32(0);
    SLIM::WriteString(texa, "T");
    // The body holds 100 bytes of 0xAB, yet the read controller keeps the default Words[1] of 1
    // and Values[0] of 1.0, which shows the bytes were skipped.
    texa.U32(SLIM::CONTROLLER_TEXA).U32(100).Bytes(Bytes(100, 0xAB));
    REF_PTR<SLIM::XOBJECTCONTROLLER> texaRecord = ReadController(texa.Data());
    auto* readTexa = static_cast<SLIM::XTEXACONTROLLER*>(texaRecord.get());
    EXPECT_EQ(readTexa->Words[1], 1u);
    EXPECT_EQ(readTexa->Values[0], 1.0f);

    // Play range: only a zero byte leaves the range off.
    for (uint8_t flag : {0, 1, 2}) {
        CORE::BYTE_WRITER range;
        range.U32(0);
        SLIM::WriteString(range, "R");
        // The play-range body is a revision word, the flag byte and two floats, 4 + 1 + 4 + 4 =
        // 13, which matches the stated body size.
        range.U32(SLIM::CONTROLLER_LA).U32(13).U32(0).U8(flag).F32(1.0f).F32(2.0f);
        auto read = ReadController(range.Data());
        EXPECT_EQ(static_cast<SLIM::XLACONTROLLER*>(read.get())->RangeOn, flag != 0);
    }

    // Morph modes are signed bytes.
    REF_PTR<SLIM::MORPHCONTROLLER> morph = SomeMorph();
    Bytes record = RecordBytes(*morph);
    const size_t body = 4 + 10 + 4 + 4; // revision 0, name "Smile", kind, body size
    // In the body, offsets 0 to 3 are its revision word, so bytes 4 and 5 hold ModeBefore and
    // ModeAfter. 0xFF must read as -1 and 0x7F as 127.
    record[body + 4] = 0xFF;
    record[body + 5] = 0x7F;
    auto read = ReadController(record);
    EXPECT_EQ(static_cast<SLIM::MORPHCONTROLLER*>(read.get())->ModeBefore, -1);
    EXPECT_EQ(static_cast<SLIM::MORPHCONTROLLER*>(read.get())->ModeAfter, 127);
}

TEST(SlimMaterialRecords, UnknownControllerKindsAndRevisionsAreFatal)
{
    CORE::BYTE_WRITER unknownKind;
    // The record has revision 0, a name of length 1 holding only the zero byte, kind 5 and an
    // empty body. No controller class handles kind 5, so the reader asserts.
    unknownKind.U32(0).U32(1).U8(0).U32(5).U32(0);
    EXPECT_EQ(TESTS::ExpectFatal([&] { ReadController(unknownKind.Data()); }), "Assertion failed (0)");

    const std::pair<REF_PTR<SLIM::XOBJECTCONTROLLER>, const char*> kinds[] = {
        {SomePrsv(), "XPRSVCONTROLLER"},
        {new SLIM::XLACONTROLLER(""), "XLACONTROLLER"},
        {new SLIM::XVNOISECONTROLLER(""), "XVNOISECONTROLLER"},
        {SomeMorph(), "MORPHCONTROLLER"},
    };
    for (const auto& kind : kinds) {
        Bytes record = RecordBytes(*kind.first);
        // The body starts after the 4-byte revision, the name's 5 + length bytes, and the 8 bytes
        // of kind and size. For "Walk" that is offset 21, where setting the low byte of the body
        // revision to 1 is refused.
        record[4 + 5 + kind.first->Name.size() + 8] = 1; // the body's revision word
        EXPECT_EQ(TESTS::ExpectFatal([&] { ReadController(record); }),
                  std::string("slim: ") + kind.second + ": unknown rev 1\n");
    }
    Bytes record = RecordBytes(*SomePrsv());
    // The low byte of the outer record's revision word is raised to 2, which the shared controller
    // framing refuses before it looks at the kind.
    record[0] = 2;
    EXPECT_EQ(TESTS::ExpectFatal([&] { ReadController(record); }), "slim: XOBJECTCONTROLLER: unknown rev 2\n");
}

TEST(SlimMaterialRecords, MaterialsRoundTripWithTheirMapsAtTheRecordSize)
{
    REF_PTR<SLIM::XSHADER_BASE> material = SomeMaterial();
    // The expected material size is a fixed 128 bytes plus every map's own size, including the
    // three maps that carry no key.
    uint32_t maps = 0;
    for (const XTEXTUREMAP* map : {&material->DiffuseMap, &material->ReflectionMap, &material->BumpMap,
                                   &material->LightMap, &material->FifthMap})
        maps += map->GetSize();
    // 58 + key + second text + controller record + 4 per frame.
    EXPECT_EQ(material->DiffuseMap.GetSize(), 58u + 18 + 4 * 2);
    // The 8 counts the characters of "bump.png" and the 17 is the empty-named controller record.
    EXPECT_EQ(material->BumpMap.GetSize(), 58u + 8 + 17);
    EXPECT_EQ(material->GetSize(), 128 + maps);
    const Bytes record = RecordBytes(*material);
    // The framing is the same as for controllers, with the 6 characters of "Chrome" as the name.
    EXPECT_EQ(record.size(), material->GetSize() + 6 + 17);

    REF_PTR<SLIM::XSHADER> read = ReadMaterial(record);
    auto* base = static_cast<SLIM::XSHADER_BASE*>(read.get());
    EXPECT_EQ(base->Glossiness, 25.0f);
    EXPECT_EQ(base->DiffuseMap.Frames, (std::vector<uint32_t>{3, 4}));
    ASSERT_TRUE(base->BumpMap.Controller);
    EXPECT_EQ(base->BumpMap.Controller->Kind, SLIM::CONTROLLER_TEXA);
    EXPECT_FALSE(base->ReflectionMap.Controller);
    // Equals must hold between the read material and the original. The byte comparison that
    // follows checks exactness apart from this.
    EXPECT_TRUE(read->Equals(*material));
    EXPECT_EQ(RecordBytes(*read), record);
}

// Bodies of revisions 0 and 1 are revision 2's without the trailing fields they lack.
TEST(SlimMaterialRecords, OlderMaterialRevisionsKeepTheDefaultsOfWhatTheyLack)
{
    REF_PTR<SLIM::XSHADER_BASE> material = SomeMaterial();
    // Revisions 0 and 1 must leave this at its default of 1.0, so 0.25 shows whether it was read.
    material->ReservedFloats[0] = 0.25f;
    CORE::BYTE_WRITER bodyWriter;
    material->Write(bodyWriter);
    const Bytes body2 = bodyWriter.Take();
    // The fifth map's size plus WordD's 4 bytes are the fields revision 1 has and revision 0
    // lacks.
    const size_t fifthAndWordD = material->FifthMap.GetSize() + 4;

    for (uint32_t revision : {0u, 1u, 2u}) {
        SCOPED_TRACE(revision);
        // Revision 1 drops the last 16 bytes (the reserved floats), and revision 0 also drops the
        // fifth map and WordD. Revision 2 keeps the whole of body2.
        Bytes body(body2.begin(), body2.end() - (revision < 2 ? 16 : 0) - (revision < 1 ? fifthAndWordD : 0));
        body[0] = static_cast<uint8_t>(revision);
        // A stored glossiness of 0.25 is 25.
        CORE::BYTE_WRITER gloss;
        gloss.F32(0.25f);
        // The four bytes at offset 48 of the body are overwritten with a known stored value, so
        // the check does not depend on how Write encoded 25.
        std::copy(gloss.Data().begin(), gloss.Data().end(), body.begin() + 48);
        REF_PTR<SLIM::XSHADER_BASE> read = new SLIM::XSHADER_STANDARD("m");
        // Read takes the bare body without record framing, so the revision word is at offset 0.
        read->Read(body.data(), static_cast<uint32_t>(body.size()));
        EXPECT_EQ(read->Glossiness, 25.0f);
        EXPECT_EQ(read->FifthMap.SecondText, revision >= 1 ? "fifth" : "");
        EXPECT_EQ(read->WordD, revision >= 1 ? 77u : 0u);
        EXPECT_EQ(read->ReservedFloats[0], revision == 2 ? 0.25f : 1.0f);
        EXPECT_EQ(read->ReservedFloats[2], revision == 2 ? 0.5f : 0.0f);
    }
    Bytes body3 = body2;
    // Revision 3 is above the newest that XSHADER_BASE reads, and it is refused even though the
    // bytes are otherwise a valid revision 2 body.
    body3[0] = 3;
    REF_PTR<SLIM::XSHADER_BASE> read = new SLIM::XSHADER_STANDARD("m");
    EXPECT_EQ(TESTS::ExpectFatal([&] { read->Read(body3.data(), static_cast<uint32_t>(body3.size())); }),
              "slim: XSHADER_BASE: unknown rev 3\n");
    CORE::BYTE_WRITER unknownKind;
    // This is the same kind-5 record used for controllers; the material reader also has no class
    // for it and asserts.
    unknownKind.U32(0).U32(1).U8(0).U32(5).U32(0);
    EXPECT_EQ(TESTS::ExpectFatal([&] { ReadMaterial(unknownKind.Data()); }), "Assertion failed (0)");
}

TEST(SlimMaterialRecords, VertexFormatsFollowKindBumpMapAndCoordinateSets)
{
    struct CASE {
        uint32_t Kind;
        const char* BumpKey;
        uint32_t FlagC;
        int32_t BumpSet;
        int32_t Format;
    };
    // The format depends on kind, bump key, FlagC and the bump coordinate set. For example, a
    // standard material gets 19 only with a bump key, FlagC 0 and set 0. Set 1 gives 4, and FlagC
    // 1 gives 1 again, as with no bump key.
    const CASE cases[] = {
        {SLIM::SHADER_STANDARD, "", 0, 0, 1},           {SLIM::SHADER_STANDARD, "b.png", 0, 0, 19},
        {SLIM::SHADER_STANDARD, "b.png", 0, 1, 4},      {SLIM::SHADER_STANDARD, "b.png", 1, 0, 1},
        {SLIM::SHADER_STANDARD_MORPH, "", 0, 1, 1},     {SLIM::SHADER_STANDARD_MORPH, "b.png", 1, 1, 19},
        {SLIM::SHADER_STANDARD_SKIN, "", 0, 0, 5},      {SLIM::SHADER_STANDARD_SKIN, "b.png", 1, 1, 21},
        {SLIM::SHADER_STANDARD_MORPHSKIN, "", 0, 0, 5}, {SLIM::SHADER_STANDARD_MORPHSKIN, "b.png", 0, 0, 21},
    };
    for (const CASE& c : cases) {
        REF_PTR<SLIM::XSHADER> created = SLIM::NewXShader("m", c.Kind);
        auto* material = static_cast<SLIM::XSHADER_BASE*>(created.get());
        material->BumpMap.Key = c.BumpKey;
        material->FlagC = c.FlagC;
        material->BumpMap.TexCoordSet = c.BumpSet;
        EXPECT_EQ(material->GetVertexFormat(), c.Format) << c.Kind << " '" << c.BumpKey << "' " << c.FlagC;
    }
}

TEST(SlimMaterialRecords, EqualityAllowsSmallDifferencesAndIgnoresWhatIsNotCompared)
{
    using EDIT = std::function<void(SLIM::XSHADER_BASE&)>;
    // The cases pin each tolerance. A colour component may differ by 0.01 but not by 0.02.
    // Reserved floats pass when 0.501 is near 0.5 and fail at 0.51. FlagA counts only as zero or
    // non-zero. Map addressing counts only when the map has a key. Texture-coordinate sets, frame
    // lists, alpha reference and texture-animation controller names are ignored.
    const std::pair<const char*, std::pair<EDIT, bool>> cases[] = {
        {"colour 0.01 away", {[](SLIM::XSHADER_BASE& m) { m.AmbientColor[0] -= 0.01f; }, true}},
        {"colour 0.02 away", {[](SLIM::XSHADER_BASE& m) { m.AmbientColor[0] -= 0.02f; }, false}},
        {"colour off on two axes",
         {[](SLIM::XSHADER_BASE& m) { m.SpecularColor[0] = m.SpecularColor[1] = 0.012f; }, false}},
        {"opacity", {[](SLIM::XSHADER_BASE& m) { m.Opacity = 0.9f; }, false}},
        {"alpha reference", {[](SLIM::XSHADER_BASE& m) { m.AlphaReference = 99; }, true}},
        {"flag A as a boolean", {[](SLIM::XSHADER_BASE& m) { m.FlagA = 0; }, false}},
        {"flag A of another non-zero value", {[](SLIM::XSHADER_BASE& m) { m.FlagA = 9; }, true}},
        {"cull mode", {[](SLIM::XSHADER_BASE& m) { m.CullMode = 0; }, false}},
        {"reserved float in the same byte", {[](SLIM::XSHADER_BASE& m) { m.ReservedFloats[2] = 0.501f; }, true}},
        {"reserved float in the next byte", {[](SLIM::XSHADER_BASE& m) { m.ReservedFloats[2] = 0.51f; }, false}},
        {"texture-coordinate set", {[](SLIM::XSHADER_BASE& m) { m.DiffuseMap.TexCoordSet = 1; }, true}},
        {"frame list", {[](SLIM::XSHADER_BASE& m) { m.DiffuseMap.Frames.clear(); }, true}},
        {"address of a keyed map", {[](SLIM::XSHADER_BASE& m) { m.DiffuseMap.AddressU = 3; }, false}},
        {"address of a map without key", {[](SLIM::XSHADER_BASE& m) { m.LightMap.AddressU = 3; }, true}},
        {"key", {[](SLIM::XSHADER_BASE& m) { m.LightMap.Key = "x"; }, false}},
        {"rate", {[](SLIM::XSHADER_BASE& m) { m.LightMap.Rate = 25.0f; }, false}},
        {"controller missing", {[](SLIM::XSHADER_BASE& m) { m.BumpMap.Controller.reset(); }, false}},
        {"controller values close",
         {[](SLIM::XSHADER_BASE& m) {
              auto* texa = new SLIM::XTEXACONTROLLER("other name");
              texa->Values[1] = 0.01f;
              m.BumpMap.Controller = texa;
          },
          true}},
        {"controller words",
         {[](SLIM::XSHADER_BASE& m) {
              auto* texa = new SLIM::XTEXACONTROLLER("");
              texa->Words[0] = 5;
              m.BumpMap.Controller = texa;
          },
          false}},
        {"controller of another kind", {[](SLIM::XSHADER_BASE& m) { m.BumpMap.Controller = SomePrsv(); }, false}},
    };
    REF_PTR<SLIM::XSHADER_BASE> original = SomeMaterial();
    for (const auto& c : cases) {
        // Each edit is made on a fresh clone, so the cases stay independent. Comparing in both
        // directions checks that Equals gives the same answer either way.
        REF_PTR<SLIM::XSHADER> copy = original->Clone();
        c.second.first(static_cast<SLIM::XSHADER_BASE&>(*copy));
        EXPECT_EQ(copy->Equals(*original), c.second.second) << c.first;
        EXPECT_EQ(original->Equals(*copy), c.second.second) << c.first;
    }
    // The same fields under a different material kind must not compare equal.
    EXPECT_FALSE(SomeMaterial(SLIM::SHADER_STANDARD_SKIN)->Equals(*original));
}

// Controllers of kinds other than texture animation compare their whole bodies.
TEST(SlimMaterialRecords, ControllerEqualityComparesKindAndFields)
{
    EXPECT_TRUE(SomePrsv()->Equals(*SomePrsv()));
    REF_PTR<SLIM::XPRSVCONTROLLER> moved = SomePrsv();
    // Changing a single key byte of track 0 breaks equality, unlike the close float values
    // tolerated for texture-animation controllers.
    moved->Tracks[0].Keys[5] = 8;
    EXPECT_FALSE(moved->Equals(*SomePrsv()));
    // A kind mismatch is unequal from both sides, so neither class assumes the other's type.
    EXPECT_FALSE(SomePrsv()->Equals(SLIM::XTEXACONTROLLER("")));
    EXPECT_FALSE(SLIM::XTEXACONTROLLER("").Equals(*SomePrsv()));
    EXPECT_TRUE(SomeMorph()->Equals(*SomeMorph()));
}

} // namespace
