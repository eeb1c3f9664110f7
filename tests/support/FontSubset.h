// A small TrueType face cut out of an installed one: the glyphs of a few characters with their
// real outlines, the face's hinting programs and the kerning between those glyphs, a few
// kilobytes instead of the whole face. For seeds and tests that want a real font that loads fast.
//
//   std::vector<uint8_t> font = TESTS::SubsetTrueType(liberationSansBytes, u"AVTo", "Seed Sans", "Regular");
//
// The face keeps glyph 0 (the missing-glyph box), the glyphs the characters map to and the parts
// of those that are composite; it is named family/style. Tables that only layout engines read
// (GSUB, GPOS, GDEF) and the glyph names are left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TESTS {

// Characters of the Basic Multilingual Plane; one the face does not map is left out. Throws
// std::runtime_error when the bytes are not a TrueType face with a Unicode format 4 character map.
std::vector<uint8_t> SubsetTrueType(const std::vector<uint8_t>& face, const std::u16string& characters,
                                    const std::string& family, const std::string& style);

} // namespace TESTS
