#pragma once
// The #include step of HLSL compilation, run before anything else sees the text: every
// `#include "Name"` (or `<Name>`) line is replaced by the text the include handler opens for
// Name, with #line markers so that messages name the included file and its lines. The result
// is the whole program, so the compile cache keys on what is really compiled.
// Includes are expanded wherever they stand, in a branch that the defines switch off as well:
// a program that includes conditionally must still name files that exist.

#include <string>

#include "Platform/D3DX9/d3dx9shader.h"

namespace D3DX9 {

// The include handler of programs compiled from the program's own resources: a name is the
// name of an RCDATA resource of the module ("TexCoords.hlsl"), looked up as the programs
// themselves are. Nothing else is opened: no file on disk.
class ResourceInclude final : public ID3DXInclude {
 public:
  explicit ResourceInclude(HMODULE module) : module_(module) {}
  HRESULT Open(D3DXINCLUDE_TYPE includeType, LPCSTR fileName, LPCVOID parentData, LPCVOID* data, UINT* bytes) override;
  HRESULT Close(LPCVOID data) override;

 private:
  HMODULE module_;
};

// Expands the includes of source (named sourceName in messages) through handler, which may be
// null: then any #include is an error. False with the message in *error on an include that
// cannot be opened, that includes itself (directly or through others), that nests too deeply,
// or on a malformed directive.
bool ExpandIncludes(const std::string& source, const std::string& sourceName, ID3DXInclude* handler,
                    std::string* expanded, std::string* error);

}  // namespace D3DX9
