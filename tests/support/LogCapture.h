// Captures the log lines written during a scope: the log's console sink is switched on alone
// (all channels) and standard output is captured.
//
//   TESTS::LOG_CAPTURE log;
//   DoSomething();
//   EXPECT_THAT(log.Text(), testing::HasSubstr("vfs: shots: directory created\n"));
//
// Error lines read "ERROR (<ms>): <text>". Inside a FATAL_CAPTURE, make the LOG_CAPTURE after
// it: the fatal capture starts from a fresh log.
#pragma once

#include <cstdint>
#include <string>

namespace TESTS {

class LOG_CAPTURE {
public:
    LOG_CAPTURE();
    ~LOG_CAPTURE();
    LOG_CAPTURE(const LOG_CAPTURE&) = delete;
    LOG_CAPTURE& operator=(const LOG_CAPTURE&) = delete;

    // Ends the capture at the first call and returns everything written until then.
    const std::string& Text();
    // How many times `fragment` occurs in Text().
    size_t Count(const std::string& fragment);

private:
    uint32_t previousChannels;
    uint32_t previousSinks;
    bool capturing = true;
    std::string text;
};

// For death tests, in the child: from here on the log writes through its debugger output alone,
// and that output goes to standard error, where EXPECT_EXIT matches it.
void SendLogToStandardError();

} // namespace TESTS
