// Every image reader starts from the sample files of its format; the content target from all.
#include "FuzzSeeds.h"
#include "support/SampleImages.h"

namespace {

void AddSamplesEndingIn(FUZZ::SEEDS& seeds, const std::string& ending)
{
    for (const TESTS::SAMPLE_IMAGE& sample : TESTS::SampleImages())
        if (ending.empty() || sample.name.compare(sample.name.size() - ending.size(), ending.size(), ending) == 0)
            seeds.Add(sample.name, sample.file);
}

} // namespace

FUZZ_SEEDS(bmp)
{
    AddSamplesEndingIn(seeds, ".bmp");
}

FUZZ_SEEDS(gif)
{
    AddSamplesEndingIn(seeds, ".gif");
}

FUZZ_SEEDS(jpeg)
{
    AddSamplesEndingIn(seeds, ".jpg");
}

FUZZ_SEEDS(png)
{
    AddSamplesEndingIn(seeds, ".png");
}

FUZZ_SEEDS(tga)
{
    AddSamplesEndingIn(seeds, ".tga");
}

FUZZ_SEEDS(image_content)
{
    AddSamplesEndingIn(seeds, "");
}
