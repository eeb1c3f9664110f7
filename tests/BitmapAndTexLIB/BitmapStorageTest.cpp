#include "BitmapAndTexLIB/BitmapStorage.h"

#include <gtest/gtest.h>

namespace {

TEST(BitmapStorage, FreshRecordHoldsNoImage)
{
    BITMAP_STORAGE bitmap;
    EXPECT_EQ(bitmap.Type, 0u);
    EXPECT_EQ(bitmap.Format, 0u);
    EXPECT_EQ(bitmap.Width, 0u);
    EXPECT_EQ(bitmap.Height, 0u);
    EXPECT_EQ(bitmap.Reserved, 0u);
    EXPECT_TRUE(bitmap.Pixels.empty());
    EXPECT_EQ(bitmap.Pixels.capacity(), 0u);
}

TEST(BitmapStorage, FreePixelsReleasesStorageAndKeepsTheHeader)
{
    BITMAP_STORAGE bitmap;
    bitmap.Type = 2;
    bitmap.Format = 6;
    bitmap.Width = 3;
    bitmap.Height = 5;
    bitmap.Pixels.assign(3 * 5 * 4, 0xAB);

    bitmap.FreePixels();

    EXPECT_TRUE(bitmap.Pixels.empty());
    EXPECT_EQ(bitmap.Pixels.capacity(), 0u);  // the memory itself is handed back
    EXPECT_EQ(bitmap.Type, 2u);
    EXPECT_EQ(bitmap.Format, 6u);
    EXPECT_EQ(bitmap.Width, 3u);
    EXPECT_EQ(bitmap.Height, 5u);

    bitmap.FreePixels();  // a record without storage stays as it is
    EXPECT_TRUE(bitmap.Pixels.empty());
    EXPECT_EQ(bitmap.Format, 6u);
}

} // namespace
