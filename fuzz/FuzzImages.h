// The image readers as the player reaches them: a file already in memory handed to the reader
// list, chosen by the name's ending or by content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace FUZZ {

// Runs one input through ChooseReader under the given name, and checks the record the reader
// leaves: a format means Width x Height pixel words.
void ReadImage(const std::string& name, const uint8_t* data, size_t size, bool byContent);

} // namespace FUZZ
