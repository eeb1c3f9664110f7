// The log-file sink: numbered files that are reused in a circle.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "Core/NewBug/NewBug.h"
#include "ReferenceHelper.h"

namespace CORE {

class LOG_FILE : public REFERENCEABLE {
public:
    // namePattern holds "%s" (replaced by the stamp, month-day-hour-minute of the first open, UTC)
    // and "%c" (the file letter, 'A' + file index); "%%" is a percent sign. An empty pattern
    // switches the sink off. After file letter 'A' + maxIndex the numbering starts again at 'A'.
    // A byte or line limit of 0 means none; a file that would exceed a limit is closed and the
    // text goes to the next letter, whose file is rewritten from its start.
    LOG_FILE(std::string namePattern, int maxIndex = 0, int byteLimit = 0, int lineLimit = 0,
             bool timestamps = false);
    ~LOG_FILE() override;

    void Write(const char* format, ...) NEWBUG_PRINTF(2, 3);
    void WriteText(const char* text);
    void Flush();

    int GetFileIndex() const { return fileIndex; }
    // The name of the file of a given index (the stamp is made when still empty).
    std::string GetFileName(int index);

private:
    void CountAndRotate(size_t length);
    void Rotate();
    void Close();
    bool Open();
    void WriteTimestamped(const char* text);

    std::string namePattern;
    int fileIndex = 0;
    int maxIndex;
    // 64-bit: without a limit the counts keep growing for as long as the program logs.
    int64_t bytesWritten = 0;
    int byteLimit;
    int64_t linesWritten = 0;
    int lineLimit;
    std::string stamp;
    bool timestamps;
    FILE* stream = nullptr;
    bool lineStart = true;
};

} // namespace CORE
