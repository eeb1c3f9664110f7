/*
 * Parses and names shader semantics and maps vertex inputs to fixed GL attribute slots; names are
 * matched against a table indexed by usage value.
 */
#include "Platform/D3D9/Semantics.h"

#include <cctype>

namespace D3D9 {
namespace {

// The order follows the D3DDECLUSAGE values, because a name's position in this table is stored as
// its usage and AttributeSlot switches on those constants.
const char* const kUsageNames[] = {"POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL",   "PSIZE",
                                   "TEXCOORD", "TANGENT",     "BINORMAL",     "TESSFACTOR", "POSITIONT",
                                   "COLOR",    "FOG",         "DEPTH",        "SAMPLE"};
constexpr int kUsageCount = sizeof(kUsageNames) / sizeof(kUsageNames[0]);

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

bool ParseSemantic(const std::string& text, Semantic* out) {
  std::string name = Upper(text);
  // Drops the SV_ prefix: SV_Target1 becomes TARGET1, which is split below into TARGET and 1 and
  // becomes COLOR1.
  if (name.compare(0, 3, "SV_") == 0) name = name.substr(3);
  size_t digits = name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
  const std::string usage = name.substr(0, digits);
  const std::string number = name.substr(digits);
  // At most two digits and an index of at most 15 are accepted, so TEXCOORD16 and TEXCOORD007 are
  // refused.
  if (number.size() > 2) return false;
  const int index = number.empty() ? 0 : std::stoi(number);
  if (index > 15) return false;
  // Direct3D 10 style names that mean the Direct3D 9 ones.
  const std::string canonical = usage == "TARGET" ? "COLOR" : usage;
  for (int i = 0; i < kUsageCount; ++i) {
    if (canonical == kUsageNames[i]) {
      out->usage = static_cast<BYTE>(i);
      out->index = static_cast<BYTE>(index);
      return true;
    }
  }
  // Unknown usages and text made only of digits fail here, and out is left unchanged.
  return false;
}

std::string SemanticName(Semantic semantic) {
  // The index is always written, so COLOR and COLOR0 get the same name, and the varying names of
  // vertex outputs and pixel inputs match either way.
  const char* usage = semantic.usage < kUsageCount ? kUsageNames[semantic.usage] : "UNKNOWN";
  return usage + std::to_string(semantic.index);
}

int AttributeSlot(Semantic semantic) {
  const int index = semantic.index;
  switch (semantic.usage) {
    case D3DDECLUSAGE_POSITION: return index == 0 ? 0 : -1;
    case D3DDECLUSAGE_BLENDWEIGHT: return index == 0 ? 1 : -1;
    case D3DDECLUSAGE_BLENDINDICES: return index == 0 ? 2 : -1;
    case D3DDECLUSAGE_NORMAL: return index == 0 ? 3 : -1;
    case D3DDECLUSAGE_COLOR: return index < 2 ? 4 + index : -1;
    case D3DDECLUSAGE_TANGENT: return index == 0 ? 6 : -1;
    case D3DDECLUSAGE_BINORMAL: return index == 0 ? 7 : -1;
    // Each of slots 0 to 15 goes to exactly one semantic; usages such as PSIZE or FOG, and higher
    // indices, get -1.
    case D3DDECLUSAGE_TEXCOORD: return index < 8 ? 8 + index : -1;
    default: return -1;
  }
}

std::string VaryingName(Semantic semantic) { return "dx9v_" + SemanticName(semantic); }

}  // namespace D3D9
