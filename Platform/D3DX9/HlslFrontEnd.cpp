/*
 * Runs glslang on one HLSL program. It parses the text behind the preamble, links, maps inputs and
 * outputs, and walks the linked syntax tree for constants placed with register(cN). Only then does
 * it write SPIR-V. The logs of parsing, linking and SPIR-V writing are all appended to messages,
 * success or not. glslang is initialised for the process exactly once, before the first shader
 * object is made.
 */
#include "Platform/D3DX9/HlslFrontEnd.h"

#include <glslang/Include/intermediate.h>
#include <glslang/MachineIndependent/localintermediate.h>
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <mutex>

namespace D3DX9 {
namespace {

// std::call_once runs the initialisation exactly once, even when several threads compile at the
// same time.
void InitialiseGlslangOnce() {
  static std::once_flag once;
  std::call_once(once, [] { glslang::InitializeProcess(); });
}

// Direct3D 9 compatible HLSL: DX9 samplers (sampler2D, tex2D), semantics kept as decorations.
constexpr EShMessages kMessages =
    static_cast<EShMessages>(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl | EShMsgHlslDX9Compatible);

void AppendLog(std::string* messages, const char* log) {
  // A null or empty log adds nothing.
  if (log && *log) messages->append(log);
}

// glslang keeps an offset in the syntax tree only on the members of the global block that
// register(cN) placed (N x 16 bytes); the others get theirs when the SPIR-V is written.
class ExplicitRegisterFinder : public glslang::TIntermTraverser {
 public:
  explicit ExplicitRegisterFinder(ExplicitRegisters* registers) : registers_(registers) {}

  void visitSymbol(glslang::TIntermSymbol* symbol) override {
    const glslang::TType& type = symbol->getType();
    // Only the "$Global" block, where the HLSL global constants live, is searched. The traverser
    // can meet that block at each of its references, but writing into the map repeats the same
    // value and does no harm.
    if (type.getBasicType() != glslang::EbtBlock || type.getTypeName() != "$Global") return;
    for (const glslang::TTypeLoc& member : *type.getStruct()) {
      const glslang::TQualifier& qualifier = member.type->getQualifier();
      // The offset is in bytes and a register is 16 bytes wide, so offset 48 means c3.
      if (qualifier.hasOffset())
        (*registers_)[member.type->getFieldName().c_str()] = static_cast<uint32_t>(qualifier.layoutOffset) / 16;
    }
  }

 private:
  ExplicitRegisters* registers_;
};

}  // namespace

bool CompileHlslToSpirv(const HlslSource& source, std::vector<uint32_t>* spirv, std::string* messages,
                        ExplicitRegisters* explicitRegisters) {
  InitialiseGlslangOnce();
  // Every stage other than vertex is compiled as a fragment shader.
  const EShLanguage stage = source.stage == D3D9::ShaderStage::Vertex ? EShLangVertex : EShLangFragment;
  glslang::TShader shader(stage);
  const char* text = source.text.c_str();
  const int length = static_cast<int>(source.text.size());
  const char* name = source.name.c_str();
  // The name given here is the one glslang prints in its messages.
  shader.setStringsWithLengthsAndNames(&text, &length, &name, 1);
  shader.setPreamble(source.preamble.c_str());
  shader.setEntryPoint(source.entryPoint.c_str());
  shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientVulkan, 100);
  shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
  shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
  shader.setEnvTargetHlslFunctionality1();
  shader.setAutoMapBindings(true);
  shader.setShiftBinding(glslang::EResUbo, 100);

  // The parse log is appended even on success, so warnings reach the caller.
  const bool parsed = shader.parse(GetDefaultResources(), 100, false, kMessages);
  AppendLog(messages, shader.getInfoLog());
  if (!parsed) return false;

  glslang::TProgram program;
  program.addShader(&shader);
  // mapIO runs only if linking succeeded.
  const bool linked = program.link(kMessages) && program.mapIO();
  const std::string linkLog = program.getInfoLog();
  messages->append(linkLog);
  // glslang reports a missing entry point as a warning only.
  if (linkLog.find("Entry point not found") != std::string::npos)
    messages->append(source.name + ": error: entry point '" + source.entryPoint + "' not found\n");
  if (!linked) return false;

  glslang::TIntermediate* intermediate = program.getIntermediate(stage);
  ExplicitRegisterFinder finder(explicitRegisters);
  // The finder must run on the syntax tree before SPIR-V is written, because SPIR-V gives every
  // member an offset. A null tree root leaves explicitRegisters untouched.
  if (intermediate->getTreeRoot()) intermediate->getTreeRoot()->traverse(&finder);

  spv::SpvBuildLogger logger;
  glslang::SpvOptions options;
  options.validate = false;
  glslang::GlslangToSpv(*intermediate, *spirv, &logger, &options);
  const std::string spirvLog = logger.getAllMessages();
  messages->append(spirvLog);
  // Empty SPIR-V counts as failure; its log has already been appended either way.
  return !spirv->empty();
}

}  // namespace D3DX9
