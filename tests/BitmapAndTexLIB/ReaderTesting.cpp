/*
 * Backs the reader tests: ReadAs passes bytes to BITMAPIO::ChooseReader under a log capture and
 * returns the result flag, the record and the log together. PixelsOf reads a record back word by
 * word. A global gtest environment checks, after the wakeup environment's own teardown, that the
 * reader list is empty.
 */
#include "ReaderTesting.h"

#include <gtest/gtest.h>

#include "BitmapAndTexLIB/BitmapFileFormat.h"
#include "support/LogCapture.h"
#include "support/WakeupEnvironment.h"

namespace TESTS {

namespace {

class READERS_ENVIRONMENT : public WAKEUP_ENVIRONMENT {
public:
    void TearDown() override
    {
        WAKEUP_ENVIRONMENT::TearDown();
        EXPECT_TRUE(BITMAPIO::ReaderList().empty()) << "the readers leave the list when they are destroyed";
    }
};

testing::Environment* const readersEnvironment = testing::AddGlobalTestEnvironment(new READERS_ENVIRONMENT);

} // namespace

READ_RESULT ReadAs(const std::string& name, const std::vector<uint8_t>& bytes)
{
    READ_RESULT read;
    LOG_CAPTURE log;
    read.result = BITMAPIO::ChooseReader(name, bytes, read.bitmap, false);
    read.log = log.Text();
    return read;
}

std::vector<uint32_t> PixelsOf(const BITMAP_STORAGE& bitmap)
{
    // A trailing partial word is dropped.
    std::vector<uint32_t> words(bitmap.Pixels.size() / 4);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = bitmap.GetPixel(i);
    return words;
}

} // namespace TESTS
