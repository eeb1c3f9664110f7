// An application that only counts the frames the message loop draws, for the tests of the loop:
// with quitAtFrame set, the frame of that number posts the quit message that ends the loop.
//
//   TESTS::FRAME_COUNTER application;
//   application.quitAtFrame = 3;
//   RunMessageLoop(application);                 // returns after the third frame
//   EXPECT_EQ(application.frames, 3);
#pragma once

#include "GameLIB/Window/BaseSection.h"

namespace TESTS {

class FRAME_COUNTER : public MT_CORE::BASE_SECTION {
public:
    void Frame() override;

    int frames = 0;
    int quitAtFrame = 0; // 0: never
};

} // namespace TESTS
