// Fatal reports inside tests: a handler that records each report and throws CORE::FatalError
// instead of showing a box, and an EXPECT-style helper that returns the report's message.
//
//   TESTS::FATAL_CAPTURE capture;            // installed for the scope
//   EXPECT_THROW(DoSomethingFatal(), CORE::FatalError);
//   EXPECT_EQ(capture.Last().message, "...");
//
//   EXPECT_EQ(TESTS::ExpectFatal([] { DoSomethingFatal(); }), "Assertion failed (x)");
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Core/NewBug/NewBug.h"

namespace TESTS {

struct FATAL_REPORT {
    std::string title;   // "Exception in <module>"
    std::string message; // the formatted message
    std::string source;  // "file(line): timestamp", empty without a position
};

class FATAL_CAPTURE {
public:
    // Starts from a fresh log (built-in masks, not in a fatal report), installs the capturing
    // handler and suppresses message boxes.
    FATAL_CAPTURE();
    // Restores the previous handler and a fresh log, so later tests can log again.
    ~FATAL_CAPTURE();
    FATAL_CAPTURE(const FATAL_CAPTURE&) = delete;
    FATAL_CAPTURE& operator=(const FATAL_CAPTURE&) = delete;

    const std::vector<FATAL_REPORT>& Reports() const;
    // The newest report; an empty one (and a test failure) when there was none.
    FATAL_REPORT Last() const;

private:
    CORE::FATAL_HANDLER previous;
};

// Runs `action` under a FATAL_CAPTURE and returns the message of the fatal report that ended it.
// A run that ends without a fatal report, or with another exception, is a test failure and
// returns "".
std::string ExpectFatal(const std::function<void()>& action);

// The same, returning the whole report.
FATAL_REPORT ExpectFatalReport(const std::function<void()>& action);

} // namespace TESTS
