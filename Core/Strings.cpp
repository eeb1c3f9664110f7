#include "Core/Strings.h"

#include <cstdarg>
#include <cstdio>

namespace STRING {

namespace {

constexpr int FORMAT_BUFFER = 4096;

} // namespace

std::string Format(const char* format, ...)
{
    char text[FORMAT_BUFFER + 1];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (length < 0)
        return std::string();
    if (length > FORMAT_BUFFER) {
        LogError("STRING::Format() Not enough buffer size (%d)", FORMAT_BUFFER);
        return std::string(text, FORMAT_BUFFER);
    }
    return std::string(text, size_t(length));
}

} // namespace STRING
