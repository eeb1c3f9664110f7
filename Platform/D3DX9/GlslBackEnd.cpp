#include "Platform/D3DX9/GlslBackEnd.h"

#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "Platform/D3D9/DeviceState.h"
#include "Platform/D3D9/Semantics.h"
#include "Platform/D3DX9/d3dx9shader.h"

namespace D3DX9 {
namespace {

using D3D9::ShaderConstantInfo;
using D3D9::ShaderFunction;
using D3D9::ShaderStage;

struct ContextDeleter {
  void operator()(spvc_context_s* context) const { spvc_context_destroy(context); }
};

// A stage variable between the two programs: how it is declared in the translated text and
// under which semantic it travels.
struct Varying {
  std::string privateName;  // the name the translated program uses (dx9o_ / dx9i_)
  D3D9::Semantic semantic;
};

// What the wrapper main() adds around the translated program.
struct WrapperParts {
  std::string declarations;
  std::string beforeMain;  // statements before dx9_main()
  std::string afterMain;   // statements after it
};

class Translator {
 public:
  Translator(spvc_context context, ShaderStage stage, const ExplicitRegisters& explicitRegisters,
             ShaderFunction* function, std::string* error)
      : context_(context), stage_(stage), explicitRegisters_(explicitRegisters), function_(function), error_(error) {}

  bool Run(const std::vector<uint32_t>& spirv);

 private:
  bool Fail(const std::string& message) {
    *error_ = message;
    return false;
  }
  bool Check(spvc_result result) {
    if (result == SPVC_SUCCESS) return true;
    return Fail(std::string("SPIR-V translation: ") + spvc_context_get_last_error_string(context_));
  }
  const spvc_reflected_resource* Resources(spvc_resource_type type, size_t* count) {
    const spvc_reflected_resource* list = nullptr;
    *count = 0;
    spvc_resources_get_resource_list_for_type(resources_, type, &list, count);
    return list;
  }

  bool CreateCompiler(const std::vector<uint32_t>& spirv);
  bool RejectUnsupportedResources();
  bool MapConstants();
  bool DescribeConstant(spvc_type_id blockType, spvc_type block, unsigned index);
  bool PlaceInWholeRegisters();
  const char* RegisterFileName() const;
  bool MapSamplers();
  bool MapInputs();
  bool MapOutputs();
  // The semantic of a stage variable and its canonical name ("TEXCOORD0").
  bool ReadSemantic(const spvc_reflected_resource& variable, const char* kind, D3D9::Semantic* semantic,
                    std::string* name);
  bool Emit();
  bool RouteVaryings(std::string* glsl, WrapperParts* parts);
  std::string VertexMain(const WrapperParts& parts) const;
  std::string PixelMain(const WrapperParts& parts) const;

  spvc_context context_;
  ShaderStage stage_;
  const ExplicitRegisters& explicitRegisters_;
  ShaderFunction* function_;
  std::string* error_;
  spvc_compiler compiler_ = nullptr;
  spvc_resources resources_ = nullptr;
  std::vector<Varying> varyings_;
  std::vector<std::string> colorOutputs_;
};

bool Translator::CreateCompiler(const std::vector<uint32_t>& spirv) {
  spvc_parsed_ir ir = nullptr;
  if (!Check(spvc_context_parse_spirv(context_, spirv.data(), spirv.size(), &ir))) return false;
  if (!Check(spvc_context_create_compiler(context_, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                          &compiler_)))
    return false;
  spvc_compiler_options options = nullptr;
  if (!Check(spvc_compiler_create_compiler_options(compiler_, &options))) return false;
  spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 330);
  spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
  spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_VULKAN_SEMANTICS, SPVC_FALSE);
  spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_FALSE);
  if (!Check(spvc_compiler_install_compiler_options(compiler_, options))) return false;
  return Check(spvc_compiler_create_shader_resources(compiler_, &resources_));
}

bool Translator::RejectUnsupportedResources() {
  const std::pair<spvc_resource_type, const char*> unsupported[] = {
      {SPVC_RESOURCE_TYPE_STORAGE_BUFFER, "structured buffers"},
      {SPVC_RESOURCE_TYPE_STORAGE_IMAGE, "read-write textures"},
      {SPVC_RESOURCE_TYPE_SEPARATE_IMAGE, "textures without a sampler (Direct3D 10 style)"},
      {SPVC_RESOURCE_TYPE_SEPARATE_SAMPLERS, "sampler states without a texture (Direct3D 10 style)"},
      {SPVC_RESOURCE_TYPE_PUSH_CONSTANT, "push constants"},
  };
  for (const auto& [type, what] : unsupported) {
    size_t count = 0;
    Resources(type, &count);
    if (count) return Fail(std::string("shader model 2/3 programs cannot use ") + what);
  }
  return true;
}

// The global constants ($Global) become the register file: one vec4 array per stage.
bool Translator::MapConstants() {
  size_t count = 0;
  const spvc_reflected_resource* blocks = Resources(SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &count);
  if (count == 0) return true;
  if (count > 1 || std::string(blocks[0].name) != "$Global")
    return Fail("constant buffers (cbuffer) are not supported; declare constants at global scope");
  const spvc_type_id blockType = blocks[0].base_type_id;
  const spvc_type block = spvc_compiler_get_type_handle(compiler_, blockType);
  const unsigned members = spvc_type_get_num_member_types(block);
  for (unsigned i = 0; i < members; ++i)
    if (!DescribeConstant(blockType, block, i)) return false;
  if (!PlaceInWholeRegisters()) return false;
  // SPIRV-Cross flattens the block by these offsets.
  for (unsigned i = 0; i < members; ++i)
    spvc_compiler_set_member_decoration(compiler_, blockType, i, SpvDecorationOffset,
                                        function_->constants[i].registerIndex * 16);
  // The flattened array takes the name of the block's type.
  spvc_compiler_set_name(compiler_, blockType, RegisterFileName());
  return Check(spvc_compiler_flatten_buffer_block(compiler_, blocks[0].id));
}

// Direct3D 9 gives every constant whole registers: a constant placed with register(cN) takes
// N onwards, the others in declaration order the first free registers that hold them. Code that
// writes the registers the table names then reaches what the program reads.
bool Translator::PlaceInWholeRegisters() {
  const size_t limit = stage_ == ShaderStage::Vertex ? D3D9::kVertexRegisters : D3D9::kPixelRegisters;
  std::vector<const ShaderConstantInfo*> owner;  // per register, the constant that holds it
  auto tooMany = [this, limit](size_t registers) {
    return Fail("the constants need " + std::to_string(registers) + " registers; the stage has " +
                std::to_string(limit));
  };
  auto place = [&owner](ShaderConstantInfo& info, size_t first) {
    info.registerIndex = static_cast<DWORD>(first);
    info.firstComponent = 0;
    if (owner.size() < first + info.registerCount) owner.resize(first + info.registerCount, nullptr);
    for (size_t r = first; r < first + info.registerCount; ++r) owner[r] = &info;
  };
  auto freeAt = [&owner](size_t first, size_t registers) {
    for (size_t r = first; r < first + registers && r < owner.size(); ++r)
      if (owner[r]) return false;
    return true;
  };
  std::vector<ShaderConstantInfo>& constants = function_->constants;
  for (ShaderConstantInfo& info : constants) {
    const auto chosen = explicitRegisters_.find(info.name);
    if (chosen == explicitRegisters_.end()) continue;
    if (size_t(chosen->second) + info.registerCount > limit)
      return tooMany(size_t(chosen->second) + info.registerCount);
    for (size_t r = chosen->second; r < chosen->second + size_t(info.registerCount) && r < owner.size(); ++r)
      if (owner[r])
        return Fail("constants '" + owner[r]->name + "' and '" + info.name + "' share register c" + std::to_string(r));
    place(info, chosen->second);
  }
  for (ShaderConstantInfo& info : constants) {
    if (explicitRegisters_.count(info.name)) continue;
    size_t first = 0;
    while (!freeAt(first, info.registerCount)) ++first;
    // The device's register files (vs_3_0 and ps_3_0 sizes) must hold them.
    if (first + info.registerCount > limit) return tooMany(first + info.registerCount);
    place(info, first);
  }
  function_->registerCount = static_cast<DWORD>(owner.size());
  return true;
}

const char* Translator::RegisterFileName() const {
  return stage_ == ShaderStage::Vertex ? "dx9_VSConst" : "dx9_PSConst";
}

// One global constant as D3DXCONSTANT_DESC sees it, with its register count; the registers
// themselves are chosen afterwards. glslang reads an HLSL floatRxC as R SPIR-V columns of C
// components and marks HLSL's default column_major packing as RowMajor.
bool Translator::DescribeConstant(spvc_type_id blockType, spvc_type block, unsigned index) {
  ShaderConstantInfo info;
  info.name = spvc_compiler_get_member_name(compiler_, blockType, index);
  const spvc_type type = spvc_compiler_get_type_handle(compiler_, spvc_type_get_member_type(block, index));
  const spvc_basetype base = spvc_type_get_basetype(type);
  if (base != SPVC_BASETYPE_FP32) {
    const char* what = base == SPVC_BASETYPE_STRUCT ? "a structure" : base == SPVC_BASETYPE_BOOLEAN ? "a bool"
                                                                                                     : "an integer";
    return Fail("constant '" + info.name + "' is " + what + "; only float scalars, vectors and matrices are supported");
  }
  const unsigned dimensions = spvc_type_get_num_array_dimensions(type);
  if (dimensions > 1) return Fail("constant '" + info.name + "' has more than one array dimension");
  unsigned arrayStride = 16;
  if (dimensions == 1) {
    if (!spvc_type_array_dimension_is_literal(type, 0)) return Fail("constant '" + info.name + "' has no fixed size");
    info.elements = spvc_type_get_array_dimension(type, 0);
    if (!Check(spvc_compiler_type_struct_member_array_stride(compiler_, block, index, &arrayStride))) return false;
  }
  const unsigned vectorSize = spvc_type_get_vector_size(type);
  const unsigned columns = spvc_type_get_columns(type);
  info.registerSet = D3DXRS_FLOAT4;
  info.parameterType = D3DXPT_FLOAT;
  info.elementRegisterStride = arrayStride / 16;
  unsigned registersPerElement = 1;
  if (columns == 1) {
    info.parameterClass = vectorSize == 1 ? D3DXPC_SCALAR : D3DXPC_VECTOR;
    info.rows = 1;
    info.columns = vectorSize;
  } else {
    info.rows = columns;
    info.columns = vectorSize;
    const bool columnMajor = spvc_compiler_has_member_decoration(compiler_, blockType, index, SpvDecorationRowMajor);
    info.parameterClass = columnMajor ? D3DXPC_MATRIX_COLUMNS : D3DXPC_MATRIX_ROWS;
    registersPerElement = columnMajor ? info.columns : info.rows;
  }
  info.registerCount = (info.elements - 1) * info.elementRegisterStride + registersPerElement;
  function_->constants.push_back(info);
  return true;
}

D3D9::ShaderSamplerType SamplerType(SpvDim dimension) {
  switch (dimension) {
    case SpvDim1D: return D3D9::kSampler1D;
    case SpvDim3D: return D3D9::kSampler3D;
    case SpvDimCube: return D3D9::kSamplerCube;
    default: return D3D9::kSampler2D;
  }
}

// Samplers keep the unit of their register(sN) and are renamed dx9_s<N>.
bool Translator::MapSamplers() {
  size_t count = 0;
  const spvc_reflected_resource* samplers = Resources(SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, &count);
  for (size_t i = 0; i < count; ++i) {
    const spvc_type type = spvc_compiler_get_type_handle(compiler_, samplers[i].type_id);
    if (spvc_type_get_num_array_dimensions(type) != 0)
      return Fail(std::string("sampler arrays are not supported: ") + samplers[i].name);
    D3D9::ShaderSampler sampler;
    sampler.unit = spvc_compiler_get_decoration(compiler_, samplers[i].id, SpvDecorationBinding);
    sampler.type = SamplerType(spvc_type_get_image_dimension(type));
    if (sampler.unit >= D3D9::kMaxSamplers)
      return Fail(std::string("sampler register above s15: ") + samplers[i].name);
    function_->samplers.push_back(sampler);

    ShaderConstantInfo info;
    info.name = samplers[i].name;
    info.registerSet = D3DXRS_SAMPLER;
    info.registerIndex = sampler.unit;
    info.registerCount = 1;
    info.parameterClass = D3DXPC_OBJECT;
    info.parameterType = sampler.type;
    function_->constants.push_back(info);
    spvc_compiler_set_name(compiler_, samplers[i].id, ("dx9_s" + std::to_string(sampler.unit)).c_str());
  }
  return true;
}

bool Translator::ReadSemantic(const spvc_reflected_resource& variable, const char* kind, D3D9::Semantic* semantic,
                              std::string* name) {
  const char* text = spvc_compiler_get_decoration_string(compiler_, variable.id, SpvDecorationUserSemantic);
  if (!text || !*text) return Fail(std::string(kind) + " '" + variable.name + "' has no semantic");
  if (!D3D9::ParseSemantic(text, semantic)) return Fail(std::string("unknown ") + kind + " semantic " + text);
  *name = D3D9::SemanticName(*semantic);
  return true;
}

bool Translator::MapInputs() {
  size_t count = 0;
  const spvc_reflected_resource* inputs = Resources(SPVC_RESOURCE_TYPE_STAGE_INPUT, &count);
  for (size_t i = 0; i < count; ++i) {
    D3D9::Semantic semantic;
    std::string name;
    if (!ReadSemantic(inputs[i], "input", &semantic, &name)) return false;
    function_->inputs.push_back(name);
    if (stage_ == ShaderStage::Vertex) {
      const int slot = D3D9::AttributeSlot(semantic);
      if (slot < 0) return Fail("vertex input " + name + " is not supported");
      spvc_compiler_set_decoration(compiler_, inputs[i].id, SpvDecorationLocation, static_cast<unsigned>(slot));
      spvc_compiler_set_name(compiler_, inputs[i].id, ("dx9a_" + name).c_str());
    } else {
      spvc_compiler_unset_decoration(compiler_, inputs[i].id, SpvDecorationLocation);
      varyings_.push_back({"dx9i_" + name, semantic});
      spvc_compiler_set_name(compiler_, inputs[i].id, varyings_.back().privateName.c_str());
    }
  }
  return true;
}

bool Translator::MapOutputs() {
  size_t count = 0;
  const spvc_reflected_resource* outputs = Resources(SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &count);
  for (size_t i = 0; i < count; ++i) {
    D3D9::Semantic semantic;
    std::string name;
    if (!ReadSemantic(outputs[i], "output", &semantic, &name)) return false;
    if (stage_ == ShaderStage::Pixel) {
      if (semantic.usage == D3DDECLUSAGE_DEPTH) {
        spvc_compiler_set_decoration(compiler_, outputs[i].id, SpvDecorationBuiltIn, SpvBuiltInFragDepth);
      } else if (semantic.usage == D3DDECLUSAGE_COLOR && semantic.index < 4) {
        spvc_compiler_set_decoration(compiler_, outputs[i].id, SpvDecorationLocation, semantic.index);
        spvc_compiler_set_name(compiler_, outputs[i].id, ("dx9p_" + name).c_str());
        colorOutputs_.push_back(name);
      } else {
        return Fail("pixel output " + name + " is not supported");
      }
      continue;
    }
    // glslang leaves a Direct3D 9 POSITION output as a plain output: make it the position.
    if (semantic.usage == D3DDECLUSAGE_POSITION && semantic.index == 0) {
      spvc_compiler_set_decoration(compiler_, outputs[i].id, SpvDecorationBuiltIn, SpvBuiltInPosition);
    } else if (semantic.usage == D3DDECLUSAGE_PSIZE && semantic.index == 0) {
      spvc_compiler_set_decoration(compiler_, outputs[i].id, SpvDecorationBuiltIn, SpvBuiltInPointSize);
    } else {
      spvc_compiler_unset_decoration(compiler_, outputs[i].id, SpvDecorationLocation);
      function_->outputs.push_back(name);
      varyings_.push_back({"dx9o_" + name, semantic});
      spvc_compiler_set_name(compiler_, outputs[i].id, varyings_.back().privateName.c_str());
    }
  }
  return true;
}

// Components of a GLSL float type: 1 for float, N for vecN, 0 for anything else.
int FloatComponents(const std::string& type) {
  if (type == "float") return 1;
  if (type.size() == 4 && type.compare(0, 3, "vec") == 0 && type[3] >= '2' && type[3] <= '4') return type[3] - '0';
  return 0;
}

// Turns "in vec2 dx9i_TEXCOORD0;" into a plain global and returns its component count.
// The value itself travels in a vec4 declared by the wrapper.
int MakePrivate(std::string* glsl, const std::string& name) {
  std::istringstream lines(*glsl);
  std::string line, result;
  int components = 0;
  while (std::getline(lines, line)) {
    const std::string ending = " " + name + ";";
    if (components == 0 && line.size() > ending.size() &&
        line.compare(line.size() - ending.size(), ending.size(), ending) == 0) {
      std::istringstream words(line.substr(0, line.size() - ending.size()));
      std::string word, type;
      while (words >> word) type = word;
      components = FloatComponents(type);
      if (components) line = type + " " + name + ";";
    }
    result += line + "\n";
  }
  *glsl = result;
  return components;
}

// vec4 carrier of a value of n components, and the value read back from a carrier.
std::string Widen(const std::string& value, int components) {
  switch (components) {
    case 1: return "vec4(" + value + ", 0.0, 0.0, 1.0)";
    case 2: return "vec4(" + value + ", 0.0, 1.0)";
    case 3: return "vec4(" + value + ", 1.0)";
    default: return value;
  }
}
std::string Narrow(const std::string& carrier, int components) {
  const char* swizzles[] = {"", ".x", ".xy", ".xyz", ""};
  return carrier + swizzles[components];
}

// Values between the stages travel in vec4 carriers named after their semantic, so that a
// vertex output and a pixel input meet whatever their sizes, as Direct3D 9 registers do.
bool Translator::RouteVaryings(std::string* glsl, WrapperParts* parts) {
  for (const Varying& varying : varyings_) {
    const int components = MakePrivate(glsl, varying.privateName);
    const std::string semantic = D3D9::SemanticName(varying.semantic);
    if (components == 0) return Fail(semantic + " must be a float scalar or vector");
    const std::string carrier = D3D9::VaryingName(varying.semantic);
    if (stage_ == ShaderStage::Vertex) {
      parts->declarations += "out vec4 " + carrier + ";\n";
      std::string value = Widen(varying.privateName, components);
      if (varying.semantic.usage == D3DDECLUSAGE_COLOR) value = "clamp(" + value + ", 0.0, 1.0)";
      parts->afterMain += "    " + carrier + " = " + value + ";\n";
    } else {
      parts->declarations += "in vec4 " + carrier + ";\n";
      parts->beforeMain += "    " + varying.privateName + " = " + Narrow(carrier, components) + ";\n";
    }
  }
  return true;
}

// The vertex side keeps Direct3D's conventions:
// - dx9_PosFixup = (1/w, -s/h, s, 0) for a viewport of w x h pixels, s = -1 when the target's
//   rows are stored top first (every target of this device): pixel centres as Direct3D places
//   them and row 0 at the top;
// - depth from Direct3D's 0..w clip range to OpenGL's -w..w;
// - user clip planes, given in Direct3D clip space, measured before the fix-up;
// - colours leave the vertex program saturated, as Direct3D 9's colour registers are.
std::string Translator::VertexMain(const WrapperParts& parts) const {
  return parts.declarations +
         "uniform vec4 dx9_PosFixup;\n"
         "uniform vec4 dx9_ClipPlane[6];\n"
         "out float gl_ClipDistance[6];\n"
         "\nvoid main()\n{\n" +
         parts.beforeMain + "    dx9_main();\n" + parts.afterMain +
         "    for (int i = 0; i < 6; ++i)\n"
         "        gl_ClipDistance[i] = dot(gl_Position, dx9_ClipPlane[i]);\n"
         "    gl_Position.y *= dx9_PosFixup.z;\n"
         "    gl_Position.xy += dx9_PosFixup.xy * gl_Position.w;\n"
         "    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n"
         "}\n";
}

// The pixel side runs the fixed-function alpha test as a discard driven by dx9_AlphaTest
// (x: D3DCMPFUNC, y: reference 0..255), comparing the 8-bit value Direct3D compares. The test
// is compiled only where DX9_ALPHA_TEST is defined: a program that may discard costs the
// rasteriser on every pixel, so the device draws without the test while it is off.
std::string Translator::PixelMain(const WrapperParts& parts) const {
  const bool writesColor0 = std::find(colorOutputs_.begin(), colorOutputs_.end(), "COLOR0") != colorOutputs_.end();
  return parts.declarations +
         "#ifdef DX9_ALPHA_TEST\n"
         "uniform ivec2 dx9_AlphaTest;\n"
         "\nbool dx9_AlphaPasses(float alpha)\n{\n"
         "    int a = int(clamp(alpha, 0.0, 1.0) * 255.0 + 0.5);\n"
         "    int ref = dx9_AlphaTest.y;\n"
         "    switch (dx9_AlphaTest.x) {\n"
         "    case 1: return false;\n"
         "    case 2: return a < ref;\n"
         "    case 3: return a == ref;\n"
         "    case 4: return a <= ref;\n"
         "    case 5: return a > ref;\n"
         "    case 6: return a != ref;\n"
         "    case 7: return a >= ref;\n"
         "    default: return true;\n"
         "    }\n}\n"
         "#endif\n"
         "\nvoid main()\n{\n" +
         parts.beforeMain + "    dx9_main();\n" +
         (writesColor0 ? "#ifdef DX9_ALPHA_TEST\n"
                         "    if (!dx9_AlphaPasses(dx9p_COLOR0.a))\n        discard;\n"
                         "#endif\n"
                       : "") +
         "}\n";
}

// The translated program's main() becomes dx9_main(), called by a wrapper main() of ours.
bool Translator::Emit() {
  const char* text = nullptr;
  if (!Check(spvc_compiler_compile(compiler_, &text))) return false;
  std::string glsl = text;
  const std::string entry = "\nvoid main()\n";
  const size_t at = glsl.find(entry);
  if (at == std::string::npos) return Fail("SPIR-V translation produced no main()");
  glsl.replace(at, entry.size(), "\nvoid dx9_main()\n");
  WrapperParts parts;
  if (!RouteVaryings(&glsl, &parts)) return false;
  function_->glsl = glsl + (stage_ == ShaderStage::Vertex ? VertexMain(parts) : PixelMain(parts));
  return true;
}

bool Translator::Run(const std::vector<uint32_t>& spirv) {
  function_->stage = stage_;
  return CreateCompiler(spirv) && RejectUnsupportedResources() && MapConstants() && MapSamplers() && MapInputs() &&
         MapOutputs() && Emit();
}

}  // namespace

bool TranslateSpirvToGlsl(const std::vector<uint32_t>& spirv, ShaderStage stage,
                          const ExplicitRegisters& explicitRegisters, ShaderFunction* function, std::string* error) {
  spvc_context raw = nullptr;
  if (spvc_context_create(&raw) != SPVC_SUCCESS) {
    *error = "SPIR-V translation: cannot create a context";
    return false;
  }
  std::unique_ptr<spvc_context_s, ContextDeleter> context(raw);
  return Translator(raw, stage, explicitRegisters, function, error).Run(spirv);
}

}  // namespace D3DX9
