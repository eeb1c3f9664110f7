/*
 * Logs each failing step as one error line and keeps only the first for GetFailure.
 */
#include "Orvanta/VideoExport/VideoCreator.h"

#include "Core/NewBug/NewBug.h"

void VIDEOCREATOR::ReportFailure(const std::string& step, const std::string& reason)
{
    const std::string line = "video: " + step + ": " + reason;
    LOG_ERROR("%s\n", line.c_str());
    if (failure.empty())
        failure = line;
}
