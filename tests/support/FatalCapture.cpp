/*
 * Records fatal reports in one vector shared by every capture. The constructor empties it and
 * installs CaptureFatal, which appends each report and throws CORE::FatalError so the fatal path
 * unwinds back into the test. ExpectFatalReport wraps an action in a capture and turns that error
 * into the newest report.
 */
#include "support/FatalCapture.h"

#include <gtest/gtest.h>

#include "Platform/Win32/MessageBox.h"

namespace TESTS {

namespace {

std::vector<FATAL_REPORT> reports;

[[noreturn]] void CaptureFatal(const char* title, const char* message, const char* source)
{
    // Recording comes before the throw, so Last already sees the report when the exception reaches
    // the test.
    reports.push_back({title, message, source});
    throw CORE::FatalError(message);
}

} // namespace

FATAL_CAPTURE::FATAL_CAPTURE()
{
    CORE::ResetLogState();
    SetMessageBoxSuppressed(true);
    reports.clear();
    previous = CORE::SetFatalHandler(CaptureFatal);
}

FATAL_CAPTURE::~FATAL_CAPTURE()
{
    CORE::ResetLogState();
    CORE::SetFatalHandler(previous);
}

const std::vector<FATAL_REPORT>& FATAL_CAPTURE::Reports() const
{
    return reports;
}

FATAL_REPORT FATAL_CAPTURE::Last() const
{
    if (reports.empty()) {
        ADD_FAILURE() << "no fatal report was made";
        return FATAL_REPORT();
    }
    return reports.back();
}

FATAL_REPORT ExpectFatalReport(const std::function<void()>& action)
{
    FATAL_CAPTURE capture;
    try {
        action();
    } catch (const CORE::FatalError&) {
        // The report is copied out while the capture and its handler are still in place.
        return capture.Last();
    } catch (const std::exception& other) {
        ADD_FAILURE() << "expected a fatal report, got the exception: " << other.what();
        return FATAL_REPORT();
    }
    ADD_FAILURE() << "expected a fatal report, the action returned";
    return FATAL_REPORT();
}

std::string ExpectFatal(const std::function<void()>& action)
{
    return ExpectFatalReport(action).message;
}

} // namespace TESTS
