/*
 * Replaces each #include line with the text an include handler returns and brackets it with #line
 * markers. ParseDirective recognises a line as an include and checks its form. Expander walks the
 * text line by line, recursing into each included text. It keeps a stack of the names being
 * expanded to catch cycles and depth, and caps the total output size. The first error is written
 * as "ERROR: name:line: message" and ends the whole expansion. ResourceInclude serves names from
 * the module's RCDATA resources.
 */
#include "Platform/D3DX9/HlslIncludes.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace D3DX9 {

// A null name or output pointer fails before any lookup.
HRESULT ResourceInclude::Open(D3DXINCLUDE_TYPE, LPCSTR fileName, LPCVOID, LPCVOID* data, UINT* bytes) {
  if (!fileName || !data || !bytes) return E_FAIL;
  HRSRC resource = FindResourceA(module_, fileName, RT_RCDATA);
  if (!resource) return E_FAIL;
  *data = LockResource(LoadResource(module_, resource));
  *bytes = SizeofResource(module_, resource);
  // A resource that cannot be locked yields E_FAIL.
  return *data ? S_OK : E_FAIL;
}

// The resource's bytes belong to the program.
HRESULT ResourceInclude::Close(LPCVOID) { return S_OK; }

namespace {

// Deep enough for any sensible program, shallow enough that a runaway handler stops soon.
constexpr size_t kMaxDepth = 16;
// Includes that fan out (a file included many times over) must not grow without end either.
constexpr size_t kMaxExpandedBytes = 4 << 20;

struct Directive {
  bool isInclude = false;
  std::string name;
  D3DXINCLUDE_TYPE type = D3DXINC_LOCAL;
  std::string error;  // set on a malformed #include
};

// '\r' counts as a blank, so lines ending in CRLF parse like LF lines.
size_t SkipBlanks(const std::string& line, size_t at) {
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
  return at;
}

// Names go into #line markers as string literals.
bool IsMarkable(char c) { return c != '"' && c != '\\' && !std::iscntrl(static_cast<unsigned char>(c)); }

Directive ParseDirective(const std::string& line) {
  Directive directive;
  size_t at = SkipBlanks(line, 0);
  // Only a line whose first non-blank character is '#' can be a directive.
  if (at >= line.size() || line[at] != '#') return directive;
  at = SkipBlanks(line, at + 1);
  static const std::string kInclude = "include";
  // Blanks may stand between '#' and the word: "#  include" is accepted.
  if (line.compare(at, kInclude.size(), kInclude) != 0) return directive;
  at += kInclude.size();
  // Longer words such as "#includes" or "#include_x" are not includes; those lines pass through
  // unchanged.
  if (at < line.size() && (std::isalnum(static_cast<unsigned char>(line[at])) || line[at] == '_')) return directive;
  directive.isInclude = true;
  at = SkipBlanks(line, at);
  const char open = at < line.size() ? line[at] : '\0';
  // Only '"' and '<' open a name, closed by '"' and '>'. Any other character, or a missing close,
  // is reported as malformed.
  const char close = open == '"' ? '"' : open == '<' ? '>' : '\0';
  const size_t end = close ? line.find(close, at + 1) : std::string::npos;
  if (end == std::string::npos) {
    directive.error = "#include expects \"name\" or <name>";
    return directive;
  }
  directive.name = line.substr(at + 1, end - at - 1);
  directive.type = open == '<' ? D3DXINC_SYSTEM : D3DXINC_LOCAL;
  const size_t rest = SkipBlanks(line, end + 1);
  // Only blanks or a // comment may follow the closing mark, so "#include "a" x" is an error.
  if (rest < line.size() && line.compare(rest, 2, "//") != 0)
    directive.error = "unexpected text after #include " + std::string(1, open) + directive.name + close;
  else if (directive.name.empty() || !std::all_of(directive.name.begin(), directive.name.end(), IsMarkable))
    directive.error = "invalid #include name";
  return directive;
}

// A name as a #line marker may hold it: one that cannot (a caller's resource name) is shown with
// question marks in its place.
std::string LineMarker(size_t lineNumber, std::string name) {
  // A name such as a"b becomes a?b, so the marker stays a valid string literal.
  for (char& c : name)
    if (!IsMarkable(c)) c = '?';
  return "#line " + std::to_string(lineNumber) + " \"" + name + "\"\n";
}

// Names compare without regard to case, so "A.hlsl" and "a.HLSL" count as the same file for cycle
// detection.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

class Expander {
 public:
  Expander(ID3DXInclude* handler, std::string* out, std::string* error) : handler_(handler), out_(out), error_(error) {}

  // Appends text (the file called name) with its includes expanded.
  bool Expand(const std::string& text, const std::string& name) {
    // The name stays on the stack while its text expands. It is popped only on success, since a
    // failure abandons the whole expansion.
    open_.push_back(name);
    size_t lineNumber = 1;
    // Each line is copied with a '\n' added, the last line too. A final '\n' ends the loop without
    // adding an empty line.
    for (size_t start = 0; start < text.size(); ++lineNumber) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(start, end - start);
      start = end + 1;
      const Directive directive = ParseDirective(line);
      if (!directive.isInclude) {
        out_->append(line).push_back('\n');
      } else if (!Include(directive, text, name, lineNumber)) {
        return false;
      }
      // The size is checked after every line, nested expansions included, so even wide fan-out
      // stops once the output passes 4 << 20 bytes.
      if (out_->size() > kMaxExpandedBytes) return Fail(name, lineNumber, "the included text exceeds 4 MiB");
    }
    open_.pop_back();
    return true;
  }

 private:
  bool Include(const Directive& directive, const std::string& parent, const std::string& parentName,
               size_t lineNumber) {
    // A malformed directive is reported at the including file's line.
    if (!directive.error.empty()) return Fail(parentName, lineNumber, directive.error);
    const std::string quoted = "#include \"" + directive.name + "\"";
    // The whole chain of open files is searched, so a->b->a is caught as well as a->a.
    if (std::any_of(open_.begin(), open_.end(), [&](const std::string& o) { return SameName(o, directive.name); }))
      return Fail(parentName, lineNumber, quoted + " includes itself");
    // At 16 open files, one more include fails.
    if (open_.size() >= kMaxDepth) return Fail(parentName, lineNumber, quoted + " nests includes too deeply");
    if (!handler_) return Fail(parentName, lineNumber, quoted + ": no include handler");

    LPCVOID data = nullptr;
    UINT bytes = 0;
    // A failed Open fails the include, as does null data with a non-zero size. Null data with zero
    // bytes is an empty file.
    if (FAILED(handler_->Open(directive.type, directive.name.c_str(), parent.data(), &data, &bytes)) ||
        (!data && bytes))
      return Fail(parentName, lineNumber, quoted + ": cannot open it");
    // The text is copied before Close, which ends the handler's use of the data.
    const std::string included(static_cast<const char*>(data), data ? bytes : 0);
    handler_->Close(data);

    *out_ += LineMarker(1, directive.name);
    if (!Expand(included, directive.name)) return false;
    *out_ += LineMarker(lineNumber + 1, parentName);
    return true;
  }

  bool Fail(const std::string& name, size_t lineNumber, const std::string& message) {
    *error_ = "ERROR: " + name + ":" + std::to_string(lineNumber) + ": " + message + "\n";
    return false;
  }

  ID3DXInclude* handler_;
  std::string* out_;
  std::string* error_;
  std::vector<std::string> open_;  // the files being expanded, outermost first
};

}  // namespace

bool ExpandIncludes(const std::string& source, const std::string& sourceName, ID3DXInclude* handler,
                    std::string* expanded, std::string* error) {
  // Most programs include nothing: they are compiled as they are.
  if (source.find("include") == std::string::npos) {
    *expanded = source;
    return true;
  }
  expanded->clear();
  expanded->reserve(source.size());
  // The expander writes straight into *expanded, which was just cleared.
  return Expander(handler, expanded, error).Expand(source, sourceName);
}

}  // namespace D3DX9
