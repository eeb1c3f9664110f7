// The renderer's names and bit counts of Direct3D formats, sample types and present flags, and
// the clamping of a quality request.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9Formats.h"
#include "RenderLIB/DX9/Quality.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"

namespace {

using namespace RENDER;
using testing::HasSubstr;

TEST(D9Text, FormatNames)
{
    EXPECT_EQ(FormatName(D3DFMT_DXT3), "D3DFMT_DXT3");
    EXPECT_EQ(FormatName(D3DFMT_X8R8G8B8), "D3DFMT_X8R8G8B8");
    EXPECT_EQ(FormatName(D3DFMT_D16_LOCKABLE), "D3DFMT_D16_LOCKABLE");
    EXPECT_EQ(FormatName(D3DFMT_V16U16), "D3DFMT_V16U16");
    // D3DFMT_R32F is a real Direct3D format, yet the renderer still calls it unknown, so this name
    // depends on the renderer's own list, not on the enum; the value is padded to eight upper-case
    // hex digits.
    EXPECT_EQ(FormatName(D3DFMT_R32F), "Unknown D3D format: 0x00000072");
    // The cast builds a value that belongs to no enumerator, to show that any 32-bit value is
    // printed rather than rejected.
    EXPECT_EQ(FormatName(static_cast<D3DFORMAT>(0xABCDEF01)), "Unknown D3D format: 0xABCDEF01");
}

TEST(D9Text, MultisampleNamesAndPresentFlags)
{
    EXPECT_EQ(MultisampleName(D3DMULTISAMPLE_NONE), "D3DMULTISAMPLE_NONE");
    EXPECT_EQ(MultisampleName(D3DMULTISAMPLE_6_SAMPLES), "D3DMULTISAMPLE_6_SAMPLES");
    EXPECT_EQ(MultisampleName(D3DMULTISAMPLE_16_SAMPLES), "D3DMULTISAMPLE_16_SAMPLES");
    // Values 1, 3 and 17 have no name and each one trips an assertion; ExpectFatal runs the lambda
    // and returns the fatal text, so the test keeps running.
    for (DWORD type : {1u, 3u, 17u})
        EXPECT_EQ(TESTS::ExpectFatal([type] { MultisampleName(static_cast<D3DMULTISAMPLE_TYPE>(type)); }),
                  "Assertion failed (0)");
    // DISCARD_DEPTHSTENCIL is never printed, so only the lockable flag shows up here, with a
    // leading space and without its D3DPRESENTFLAG_ prefix; with the discard flag alone the text
    // is empty.
    EXPECT_EQ(PresentFlagsText(D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL | D3DPRESENTFLAG_LOCKABLE_BACKBUFFER),
              " LOCKABLE_BACKBUFFER");
    EXPECT_EQ(PresentFlagsText(D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL), "");
    EXPECT_EQ(ErrorName(D3DERR_DEVICELOST), "D3DERR_DEVICELOST");
}

TEST(D9Text, FormatBits)
{
    // The rows read red, green, blue, alpha, total colour, stencil and depth bits, so D15S1 is
    // stencil 1 and depth 15. The total counts unused X bits as well: X4R4G4B4 has 4+4+4 used bits
    // but a total of 16.
    const struct {
        D3DFORMAT Format;
        FORMAT_BITS Bits;
    } cases[] = {{D3DFMT_A8R8G8B8, {8, 8, 8, 8, 32, 0, 0}}, {D3DFMT_R5G6B5, {5, 6, 5, 0, 16, 0, 0}},
                 {D3DFMT_A1R5G5B5, {5, 5, 5, 1, 16, 0, 0}}, {D3DFMT_X4R4G4B4, {4, 4, 4, 0, 16, 0, 0}},
                 {D3DFMT_D15S1, {0, 0, 0, 0, 0, 1, 15}},    {D3DFMT_D24X4S4, {0, 0, 0, 0, 0, 4, 24}},
                 {D3DFMT_D32, {0, 0, 0, 0, 0, 0, 32}}};
    for (const auto& c : cases) {
        const FORMAT_BITS bits = FormatBits(c.Format);
        // Each count is compared separately, with the format's name attached, so a failure shows
        // both which format and which count is wrong.
        EXPECT_EQ(bits.RedBits, c.Bits.RedBits) << FormatName(c.Format);
        EXPECT_EQ(bits.GreenBits, c.Bits.GreenBits) << FormatName(c.Format);
        EXPECT_EQ(bits.BlueBits, c.Bits.BlueBits) << FormatName(c.Format);
        EXPECT_EQ(bits.AlphaBits, c.Bits.AlphaBits) << FormatName(c.Format);
        EXPECT_EQ(bits.ColorBits, c.Bits.ColorBits) << FormatName(c.Format);
        EXPECT_EQ(bits.StencilBits, c.Bits.StencilBits) << FormatName(c.Format);
        EXPECT_EQ(bits.DepthBits, c.Bits.DepthBits) << FormatName(c.Format);
    }
    TESTS::LOG_CAPTURE log;
    // A compressed format is neither a back-buffer format nor a depth format, so every count comes
    // back zero and the error line prints the raw enum value.
    const FORMAT_BITS none = FormatBits(D3DFMT_DXT1);
    EXPECT_EQ(none.ColorBits + none.DepthBits + none.RedBits, 0);
    EXPECT_THAT(log.Text(), HasSubstr("d9: Invalid backbuffer or depth/stencil format: (D3DFORMAT)0x31545844\n"));
}

TEST(D9Text, AlphaDisabledFormats)
{
    // An alpha channel turns into unused X bits with the same layout, while formats that already
    // have no alpha (X8R8G8B8, R5G6B5) come back unchanged.
    EXPECT_EQ(AlphaDisabledFormat(D3DFMT_A8R8G8B8), D3DFMT_X8R8G8B8);
    EXPECT_EQ(AlphaDisabledFormat(D3DFMT_X8R8G8B8), D3DFMT_X8R8G8B8);
    EXPECT_EQ(AlphaDisabledFormat(D3DFMT_R5G6B5), D3DFMT_R5G6B5);
    EXPECT_EQ(AlphaDisabledFormat(D3DFMT_A1R5G5B5), D3DFMT_X1R5G5B5);
    EXPECT_EQ(AlphaDisabledFormat(D3DFMT_A4R4G4B4), D3DFMT_X4R4G4B4);
    TESTS::LOG_CAPTURE log;
    // L8 has no alpha-disabled counterpart, so it is returned as given and a log line names it.
    EXPECT_EQ(AlphaDisabledFormat(D3DFMT_L8), D3DFMT_L8);
    EXPECT_THAT(log.Text(), HasSubstr("d9: failed to find corresponding alpha-disabled format for [D3DFMT_L8]\n"));
}

TEST(D9Text, QualityRequestIsClampedToTheLimits)
{
    // The request is a default QUALITY. Its texture side, unit and light counts come out equal to
    // these limits, while feature 0 keeps its requested value even though the limits turn it off.
    QUALITY limits;
    limits.Features[0] = false;
    limits.Features[3] = false;
    limits.MaxTextureSide = 2048;
    limits.TextureUnits = 8;
    limits.MaxAnisotropy = 16.0f;
    limits.MaxLights = 8;
    limits.bEnabled = false;
    const QUALITY clamped = ClampQuality(QUALITY(), limits);
    EXPECT_TRUE(clamped.Features[0]);  // flag 0 stays as requested
    // Feature 3, which the limits turn off, is off in the result. Feature 4 is set by neither side
    // here and stays on.
    EXPECT_FALSE(clamped.Features[3]);
    EXPECT_TRUE(clamped.Features[4]);
    EXPECT_FALSE(clamped.bEnabled);
    EXPECT_EQ(clamped.MaxTextureSide, 2048);
    EXPECT_EQ(clamped.TextureUnits, 8);
    EXPECT_EQ(clamped.MaxLights, 8);
    EXPECT_EQ(clamped.MaxAnisotropy, 1.0f);  // the request asks for 1

    QUALITY low;
    // Values below the floors are raised whatever the limits allow: side 1 becomes 4, units 0
    // become 1, lights -3 become 0, and anisotropy 0.5 becomes 1.
    low.MaxTextureSide = 1;
    low.TextureUnits = 0;
    low.MaxLights = -3;
    low.MaxAnisotropy = 0.5f;
    const QUALITY raised = ClampQuality(low, limits);
    EXPECT_EQ(raised.MaxTextureSide, 4);
    EXPECT_EQ(raised.TextureUnits, 1);
    EXPECT_EQ(raised.MaxLights, 0);
    EXPECT_EQ(raised.MaxAnisotropy, 1.0f);
}

// A guarded call that fails logs its error line and stops the program with the same text.
TEST(D9Text, AFailedGuardedCallIsFatal)
{
    // On success GuardCall returns the HRESULT unchanged and nothing is captured.
    EXPECT_EQ(GuardCall(D3D_OK, "pD3DDevice->BeginScene()"), D3D_OK);
    // Both captures are opened before the failing call, so its fatal message and its ERROR log
    // line are recorded, and the two carry the same text.
    TESTS::FATAL_CAPTURE fatal;
    TESTS::LOG_CAPTURE log;
    EXPECT_THROW(GuardCall(D3DERR_INVALIDCALL, "pD3DDevice->BeginScene()"), CORE::FatalError);
    EXPECT_EQ(fatal.Last().message, "d9: failed to [pD3DDevice->BeginScene()]: D3DERR_INVALIDCALL\n");
    EXPECT_THAT(log.Text(), HasSubstr("ERROR ("));
    EXPECT_THAT(log.Text(), HasSubstr("d9: failed to [pD3DDevice->BeginScene()]: D3DERR_INVALIDCALL\n"));
}

} // namespace
