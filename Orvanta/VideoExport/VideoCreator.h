// The video exporter as the application sees it.
//
// In video mode the application calls Begin once its device exists, WriteFrame once per running
// frame with the frame's pixels (X8R8G8B8, rows top first, width x 4 bytes each, no gap), and
// Finalize when its window closes. Each call answers whether it succeeded; a failing step is
// logged as "video: <step>: <reason>" and the first such line is kept, so that the program can
// close the show and end with status 1 instead of leaving a missing or short file behind. A
// WriteFrame may return before its frame is encoded: a frame that then fails is told by a later
// WriteFrame or by Finalize. An export that failed ends with Discard instead of Finalize.
#pragma once

#include <string>

#include "ReferenceHelper.h"

class VIDEOCREATOR : public REFERENCEABLE {
public:
    virtual bool Begin() = 0;
    virtual bool WriteFrame(const void* pixels) = 0;
    virtual bool Finalize() = 0;
    // Ends the export without keeping what it wrote: whatever stood under the output name before
    // stays as it was. An exporter that writes no file has nothing to discard.
    virtual void Discard() {}

    bool HasFailed() const { return !failure.empty(); }
    // The first failure's line, "video: <step>: <reason>" without the newline; empty while all
    // went well.
    const std::string& GetFailure() const { return failure; }

protected:
    // Logs the error line and keeps the first.
    void ReportFailure(const std::string& step, const std::string& reason);

private:
    std::string failure;
};
