// The video target starts from short clips of the platform's own writer.
#include "FuzzSeeds.h"
#include "support/VideoClipWriter.h"

FUZZ_SEEDS(video)
{
    seeds.Add("two_frames.wmv", TESTS::WriteColourClip({0xFF0000u, 0x0000FFu}, 16, 10));
    seeds.Add("gradient.wmv", TESTS::WriteColourClip({0x000000u, 0x404040u, 0x808080u, 0xC0C0C0u}, 48, 25));
}
