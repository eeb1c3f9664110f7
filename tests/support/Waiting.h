// Waiting for what a program does by itself: a frame drawn, its message loop ended, a file
// written, a process started or ended. A wait returns as soon as the thing has happened; it gives
// up only at a deadline that a program that hangs reaches, never one slowed down by a machine busy
// with other work (each of these takes many times longer there than on an idle machine).
//
//   EXPECT_TRUE(TESTS::WaitUntil([&] { return MT_CORE::DispatchWaitingMessages(); })); // the quit
//   EXPECT_TRUE(TESTS::WaitUntil([&] { return std::filesystem::exists(path); }, TESTS::PROGRAM_DEADLINE,
//                                TESTS::POLL_PAUSE));
//
// A check that something does NOT happen waits a short time instead: a slow machine only makes
// "nothing has happened yet" more likely, which such a check takes as it is.
//
//   EXPECT_FALSE(TESTS::WaitUntil(loopEnded, std::chrono::milliseconds(100)));
#pragma once

#include <chrono>
#include <functional>

namespace TESTS {

// For what the program does within a second on an idle machine: a few frames, a window's
// events, its start.
constexpr std::chrono::seconds HANG_DEADLINE{60};
// For a program run to its end: the player through a short show (its loading and a few seconds
// of video), ffprobe over such a video; some seconds on an idle machine.
constexpr std::chrono::minutes PROGRAM_DEADLINE{10};
// Between two looks at what another process does (a file it writes, its state in /proc).
constexpr std::chrono::milliseconds POLL_PAUSE{20};

// Asks `happened` until it answers true (then true) or `deadline` has passed (then false),
// pausing `pause` between two questions. Without a pause `happened` itself does the work that
// makes the thing happen (a pass of a message loop, say). The last question comes after the
// deadline, so a test that got no processor time until then still sees what happened meanwhile.
bool WaitUntil(const std::function<bool()>& happened, std::chrono::milliseconds deadline = HANG_DEADLINE,
               std::chrono::milliseconds pause = std::chrono::milliseconds(0));

} // namespace TESTS
