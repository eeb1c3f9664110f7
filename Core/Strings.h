// Text helpers: formatting, conversions between narrow, wide (UTF-16) and UTF-8 text,
// wildcard matching and case-insensitive comparison.
//
// Narrow text is bytes in the system's code page: text that is valid UTF-8 is read as UTF-8,
// any other text as Windows-1251. Wide text is UTF-16 in char16_t.
#pragma once

#include <string>

#include "Core/NewBug/NewBug.h"

namespace STRING {

// printf-style formatting through a 4096-character buffer; a longer text is cut to its first
// 4096 characters and reported as "STRING::Format() Not enough buffer size (%d)".
std::string Format(const char* format, ...) NEWBUG_PRINTF(1, 2);

} // namespace STRING
