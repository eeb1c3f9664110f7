/*
 * Turns a compile request into device byte code. The profile gives the stage and the version
 * token, and the feature defines become a preamble. glslang then yields SPIR-V plus the constants
 * placed with register(cN), and SPIRV-Cross fills the shader function from those. Each step adds
 * its text to messages and the first failure returns at once. ok and the version token are set
 * only after every step has succeeded.
 */
#include "Platform/D3DX9/HlslCompiler.h"

#include <cctype>

#include "Platform/D3DX9/GlslBackEnd.h"
#include "Platform/D3DX9/HlslFrontEnd.h"

namespace D3DX9 {
namespace {

bool IsIdentifier(const std::string& name) {
  // An empty name or one starting with a digit is rejected: "2X" fails, "_X" and "X2" pass.
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// One "#define" line per feature define. A value may not end the line early: the defines
// must not be able to add preprocessor lines of their own.
bool BuildPreamble(const HlslCompileRequest& request, std::string* preamble, std::string* error) {
  if (request.rowMajorMatrices) *preamble += "#pragma pack_matrix(row_major)\n";
  for (const auto& [name, value] : request.defines) {
    if (!IsIdentifier(name)) {
      *error = "invalid macro name '" + name + "'";
      return false;
    }
    // A line break in the value would turn the text after it into a preprocessor line of its own.
    if (value.find_first_of("\r\n") != std::string::npos) {
      *error = "the value of macro " + name + " spans lines";
      return false;
    }
    *preamble += "#define " + name + " " + (value.empty() ? "1" : value) + "\n";
  }
  return true;
}

}  // namespace

bool ParseShaderProfile(const std::string& profile, D3D9::ShaderStage* stage, DWORD* versionToken) {
  static const struct {
    const char* name;
    DWORD major, minor;
  } kProfiles[] = {{"1_1", 1, 1}, {"1_2", 1, 2}, {"1_3", 1, 3}, {"1_4", 1, 4}, {"2_0", 2, 0},
                   {"2_a", 2, 0}, {"2_b", 2, 0}, {"2_sw", 2, 0}, {"3_0", 3, 0}, {"3_sw", 3, 0}};
  // The layout is "vs_2_0": two letters for the stage, '_' at index 2, then the version from index
  // 3 on. Anything shorter than four characters fails.
  if (profile.size() < 4 || profile[2] != '_') return false;
  const std::string kind = profile.substr(0, 2);
  if (kind != "vs" && kind != "ps") return false;
  const std::string version = profile.substr(3);
  for (const auto& known : kProfiles) {
    if (version != known.name) continue;
    // Shader model 1 vertex programs exist only as 1_1, so "vs_1_4" fails while "ps_1_4" passes.
    if (kind == "vs" && known.major == 1 && known.minor != 1) return false;
    *stage = kind == "vs" ? D3D9::ShaderStage::Vertex : D3D9::ShaderStage::Pixel;
    const DWORD prefix = kind == "vs" ? 0xFFFE0000 : 0xFFFF0000;
    *versionToken = prefix | known.major << 8 | known.minor;
    return true;
  }
  return false;
}

HlslCompileResult CompileHlsl(const HlslCompileRequest& request) {
  HlslCompileResult result;
  HlslSource source;
  DWORD version = 0;
  if (!ParseShaderProfile(request.profile, &source.stage, &version)) {
    result.messages = "unknown shader profile '" + request.profile + "'";
    return result;
  }
  if (!BuildPreamble(request, &source.preamble, &result.messages)) return result;
  source.text = request.source;
  source.name = request.sourceName;
  // An empty entry point means "main".
  source.entryPoint = request.entryPoint.empty() ? "main" : request.entryPoint;

  std::vector<uint32_t> spirv;
  ExplicitRegisters explicitRegisters;
  if (!CompileHlslToSpirv(source, &spirv, &result.messages, &explicitRegisters)) return result;
  std::string error;
  if (!TranslateSpirvToGlsl(spirv, source.stage, explicitRegisters, &result.function, &error)) {
    // Translation errors take the form of the compiler's own messages, "name: error: text".
    result.messages += source.name + ": error: " + error + "\n";
    return result;
  }
  // Translation fills everything but the version, so the version is set here, last.
  result.function.version = version;
  result.ok = true;
  return result;
}

}  // namespace D3DX9
