/*
 * Encodes a ShaderFunction as Direct3D 9 style shader tokens and decodes it back. The stream holds
 * a version token, then comment tokens carrying two tagged chunks, then the end token. One chunk
 * is the program (GLSL, register count, samplers, input and output semantics) and the other is the
 * constant table. Each chunk is a byte buffer with a little-endian length prefix, padded to whole
 * DWORDs and split across as many comments as its size needs; decoding gathers the comments of
 * each tag back in order before reading. Writer and reader walk the fields in the same order, so
 * any change must be made on both sides and the layout version bumped.
 */
#include "Platform/D3D9/ShaderCode.h"

#include <cstring>

#include "Platform/D3D9/D3D9Types.h"

namespace D3D9 {
namespace {

// This is the low word of a comment token; its high word counts the DWORDs that follow, tag
// included.
constexpr DWORD kCommentToken = 0x0000FFFE;
constexpr DWORD kEndToken = 0x0000FFFF;
// The largest comment length written, kept within 15 bits.
constexpr DWORD kMaxCommentDwords = 0x7FFF;
// Far more than any program needs; stops a scan through memory that holds no end token.
constexpr size_t kMaxTokens = 64u << 20;
// The first field of the program chunk; ReadProgram refuses any other value.
constexpr DWORD kLayoutVersion = 1;
const DWORD kProgramTag = MAKEFOURCC('G', 'L', 'S', 'L');
const DWORD kConstantTag = MAKEFOURCC('C', 'T', 'A', 'B');

class ChunkWriter {
 public:
  void U32(DWORD value) {
    // Writes little-endian whatever the host's byte order, matching ChunkReader::U32.
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<BYTE>(value >> (8 * i)));
  }
  void String(const std::string& text) {
    U32(static_cast<DWORD>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
  }
  // Length prefix and padding to whole DWORDs.
  std::vector<BYTE> Finish() const {
    std::vector<BYTE> chunk;
    const DWORD length = static_cast<DWORD>(bytes_.size());
    for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<BYTE>(length >> (8 * i)));
    chunk.insert(chunk.end(), bytes_.begin(), bytes_.end());
    // Rounds up to a multiple of 4: a 4-byte prefix plus 13 bytes makes 17, padded with zeros to
    // 20. Readers find the real size in the prefix.
    chunk.resize((chunk.size() + 3) / 4 * 4, 0);
    return chunk;
  }

 private:
  std::vector<BYTE> bytes_;
};

// Reads a chunk; every read checks what is left, and a short read poisons the reader.
class ChunkReader {
 public:
  explicit ChunkReader(const std::vector<BYTE>& bytes) : bytes_(bytes) {}
  DWORD U32() {
    // A failed read returns 0 and leaves ok() false for good, so callers may keep reading and
    // check once at the end.
    if (!Has(4)) return 0;
    DWORD value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<DWORD>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return value;
  }
  std::string String() {
    const uint64_t length = U32();
    if (!Has(length)) return {};
    std::string text(reinterpret_cast<const char*>(bytes_.data() + pos_), static_cast<size_t>(length));
    pos_ += static_cast<size_t>(length);
    return text;
  }
  // A count of records of at least minBytes each, refused when they cannot all be present.
  DWORD Count(uint64_t minBytes) {
    const uint64_t count = U32();
    // count * minBytes cannot overflow 64 bits for a 32-bit count and a small minBytes. A count
    // larger than what is left returns 0, so no loop runs on a damaged count.
    if (!Has(count * minBytes)) return 0;
    return static_cast<DWORD>(count);
  }
  bool ok() const { return ok_; }

 private:
  bool Has(uint64_t length) {
    // pos_ never exceeds the size, so the subtraction cannot wrap.
    if (ok_ && length <= bytes_.size() - pos_) return true;
    ok_ = false;
    return false;
  }
  // Refers to the caller's buffer, which must outlive the reader.
  const std::vector<BYTE>& bytes_;
  size_t pos_ = 0;
  bool ok_ = true;
};

void AppendChunk(std::vector<DWORD>* tokens, DWORD tag, const std::vector<BYTE>& chunk) {
  const size_t dwords = chunk.size() / 4;
  size_t done = 0;
  // The loop runs at least once, so even an empty chunk writes one comment holding its tag.
  do {
    // Each comment holds the tag plus at most 0x7FFE data DWORDs, so a 40000-DWORD chunk goes out
    // as 32766 and then 7234.
    const size_t part = std::min<size_t>(dwords - done, kMaxCommentDwords - 1);
    tokens->push_back(kCommentToken | static_cast<DWORD>((part + 1) << 16));
    tokens->push_back(tag);
    for (size_t i = 0; i < part; ++i) {
      DWORD value;
      std::memcpy(&value, chunk.data() + 4 * (done + i), 4);
      tokens->push_back(value);
    }
    done += part;
  } while (done < dwords);
}

std::vector<BYTE> ProgramChunk(const ShaderFunction& function) {
  ChunkWriter out;
  out.U32(kLayoutVersion);
  out.U32(static_cast<DWORD>(function.stage));
  out.String(function.glsl);
  out.U32(function.registerCount);
  out.U32(static_cast<DWORD>(function.samplers.size()));
  for (const ShaderSampler& sampler : function.samplers) {
    out.U32(sampler.unit);
    out.U32(sampler.type);
  }
  // Inputs are written before outputs, and ReadProgram reads them in the same order.
  for (const auto* names : {&function.inputs, &function.outputs}) {
    out.U32(static_cast<DWORD>(names->size()));
    for (const std::string& name : *names) out.String(name);
  }
  return out.Finish();
}

std::vector<BYTE> ConstantChunk(const ShaderFunction& function) {
  ChunkWriter out;
  out.U32(static_cast<DWORD>(function.constants.size()));
  for (const ShaderConstantInfo& c : function.constants) {
    out.String(c.name);
    // Ten fields and then a reserved zero make eleven DWORDs, which ReadConstants reads back in
    // the same order.
    for (DWORD field : {c.registerSet, c.registerIndex, c.registerCount, c.parameterClass, c.parameterType, c.rows,
                        c.columns, c.elements, c.firstComponent, c.elementRegisterStride, DWORD(0)})
      out.U32(field);
  }
  return out.Finish();
}

bool ReadProgram(const std::vector<BYTE>& bytes, ShaderFunction* function, std::string* error) {
  ChunkReader in(bytes);
  in.U32();  // chunk length, checked by the caller
  if (in.U32() != kLayoutVersion) {
    *error = "shader code of an unknown layout";
    return false;
  }
  const DWORD stage = in.U32();
  // Any nonzero stage reads as Pixel here, but values above 1 are refused below along with other
  // damage.
  function->stage = stage == 0 ? ShaderStage::Vertex : ShaderStage::Pixel;
  function->glsl = in.String();
  function->registerCount = in.U32();
  // Each sampler takes two DWORDs, so at least 8 bytes.
  const DWORD samplers = in.Count(8);
  for (DWORD i = 0; i < samplers && in.ok(); ++i) {
    ShaderSampler sampler;
    sampler.unit = in.U32();
    sampler.type = in.U32();
    function->samplers.push_back(sampler);
  }
  for (auto* names : {&function->inputs, &function->outputs}) {
    // Each name takes at least its 4-byte length prefix.
    const DWORD count = in.Count(4);
    for (DWORD i = 0; i < count && in.ok(); ++i) names->push_back(in.String());
  }
  if (!in.ok() || stage > 1) {
    *error = "shader code is cut short";
    return false;
  }
  return true;
}

bool ReadConstants(const std::vector<BYTE>& bytes, ShaderFunction* function, std::string* error) {
  ChunkReader in(bytes);
  in.U32();
  // A constant takes at least a name length and eleven DWORDs, 48 bytes in all.
  const DWORD count = in.Count(4 + 11 * 4);
  for (DWORD i = 0; i < count && in.ok(); ++i) {
    ShaderConstantInfo c;
    c.name = in.String();
    for (DWORD* field : {&c.registerSet, &c.registerIndex, &c.registerCount, &c.parameterClass, &c.parameterType,
                         &c.rows, &c.columns, &c.elements, &c.firstComponent, &c.elementRegisterStride})
      *field = in.U32();
    in.U32();  // reserved
    function->constants.push_back(c);
  }
  if (!in.ok()) {
    *error = "shader constant table is cut short";
    return false;
  }
  return true;
}

// A chunk's length prefix must match the bytes gathered for it.
bool ChunkLengthMatches(const std::vector<BYTE>& bytes) {
  if (bytes.size() < 4) return false;
  const uint64_t length = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint64_t>(bytes[3]) << 24;
  // The prefix plus the stated length must fit, with fewer than 4 bytes of padding left over; for
  // 24 gathered bytes, lengths 17 to 20 pass.
  return length + 4 <= bytes.size() && bytes.size() - (length + 4) < 4;
}

}  // namespace

std::vector<DWORD> EncodeShaderFunction(const ShaderFunction& function) {
  std::vector<DWORD> tokens;
  // The version token keeps the function's own version, which decoding checks against the stage.
  tokens.push_back(function.version);
  AppendChunk(&tokens, kProgramTag, ProgramChunk(function));
  AppendChunk(&tokens, kConstantTag, ConstantChunk(function));
  tokens.push_back(kEndToken);
  return tokens;
}

UINT ShaderFunctionSize(const DWORD* tokens) {
  if (!tokens) return 0;
  size_t i = 1;
  while (i < kMaxTokens) {
    const DWORD token = tokens[i];
    // Returns the size in bytes, including the end token. For a version token, one comment of
    // length 3 and then the end token, the end sits at index 5, giving 24 bytes.
    if (token == kEndToken) return static_cast<UINT>((i + 1) * 4);
    // Any token that is neither a comment nor the end token is an instruction, which this format
    // never holds, so the result is 0.
    if ((token & 0xFFFF) != kCommentToken) return 0;
    i += 1 + (token >> 16);
  }
  return 0;
}

bool DecodeShaderFunction(const DWORD* tokens, ShaderFunction* function, std::string* error) {
  *function = ShaderFunction();
  if (!tokens) {
    *error = "no shader code";
    return false;
  }
  const DWORD version = tokens[0];
  // Vertex versions start with 0xFFFE and pixel versions with 0xFFFF; masking with 0xFFFE0000
  // accepts both.
  if ((version & 0xFFFE0000) != 0xFFFE0000) {
    *error = "shader code does not start with a version token";
    return false;
  }
  if (ShaderFunctionSize(tokens) == 0) {
    *error = "shader code has no end token or holds instructions this device cannot run";
    return false;
  }
  std::vector<BYTE> program, constants;
  // This walk follows the same comment lengths through which ShaderFunctionSize has already
  // reached the end token.
  for (size_t i = 1; tokens[i] != kEndToken; i += 1 + (tokens[i] >> 16)) {
    const DWORD length = tokens[i] >> 16;
    // A zero-length comment has no tag to read.
    if (length == 0) continue;
    std::vector<BYTE>* chunk = tokens[i + 1] == kProgramTag ? &program
                               : tokens[i + 1] == kConstantTag ? &constants
                                                               : nullptr;
    if (!chunk) continue;
    const BYTE* data = reinterpret_cast<const BYTE*>(tokens + i + 2);
    // Only the data after the tag is appended, so comments of one tag join into one chunk in
    // stream order.
    chunk->insert(chunk->end(), data, data + 4 * static_cast<size_t>(length - 1));
  }
  if (!ChunkLengthMatches(program)) {
    *error = "shader code carries no program";
    return false;
  }
  if (!ReadProgram(program, function, error)) return false;
  // The constant table is optional, but a damaged one fails the decode, with a general message
  // when the reader set none.
  if (!constants.empty() && (!ChunkLengthMatches(constants) || !ReadConstants(constants, function, error))) {
    if (error->empty()) *error = "shader constant table is damaged";
    return false;
  }
  function->version = version;
  const bool pixel = (version & 0xFFFF0000) == 0xFFFF0000;
  // The stage given by the version token and the stage stored in the program chunk must agree.
  if (pixel != (function->stage == ShaderStage::Pixel)) {
    *error = "shader code stage does not match its version token";
    return false;
  }
  return true;
}

}  // namespace D3D9
