// The D3DX9 entry points of HLSL compilation.

#include <map>
#include <mutex>
#include <string>

#include "Platform/D3DX9/Buffer.h"
#include "Platform/D3DX9/ConstantTable.h"
#include "Platform/D3DX9/HlslCompiler.h"
#include "Platform/D3DX9/HlslIncludes.h"
#include "Platform/Win32/Resources.h"

namespace {

// Nulls every output the caller supplied, so no failure path leaves a stale pointer behind.
void ClearOutputs(LPD3DXBUFFER* ppShader, LPD3DXBUFFER* ppErrorMsgs, LPD3DXCONSTANTTABLE* ppConstantTable) {
  if (ppShader) *ppShader = nullptr;
  if (ppErrorMsgs) *ppErrorMsgs = nullptr;
  if (ppConstantTable) *ppConstantTable = nullptr;
}

// Hands message to the caller as a zero-terminated text buffer when one was asked for, and returns
// result unchanged.
HRESULT Fail(const std::string& message, HRESULT result, LPD3DXBUFFER* ppErrorMsgs) {
  if (ppErrorMsgs) *ppErrorMsgs = D3DX9::Buffer::FromText(message);
  return result;
}

// Every renderer of a process compiles the same few programs with the same defines, and each
// compile runs glslang and SPIRV-Cross for milliseconds: the results of successful compiles are
// kept for the life of the process, keyed by everything that decides them. The number kept is
// bounded, since callers may compile any text.
class CompileCache {
 public:
  // A function-local static gives one cache per process, built on first use.
  static CompileCache& Instance() {
    static CompileCache cache;
    return cache;
  }

  D3DX9::HlslCompileResult Compile(const D3DX9::HlslCompileRequest& request) {
    const std::string key = KeyOf(request);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const auto found = results_.find(key);
      // A hit returns a copy of the stored result.
      if (found != results_.end()) return found->second;
    }
    // The compile runs outside the lock so other lookups can proceed; two threads with the same
    // key may both compile, and emplace then keeps the first result stored.
    D3DX9::HlslCompileResult result = D3DX9::CompileHlsl(request);
    // Failures are not stored, so a failing text is compiled again on each call.
    if (!result.ok) return result;
    std::lock_guard<std::mutex> lock(mutex_);
    // At 256 results the whole map is dropped rather than one entry, and later compiles refill it.
    if (results_.size() >= kMaxResults) results_.clear();
    results_.emplace(key, result);
    return result;
  }

 private:
  static constexpr size_t kMaxResults = 256;

  // Each part with its length, so that no two requests share a key.
  static std::string KeyOf(const D3DX9::HlslCompileRequest& request) {
    std::string key;
    // For example, the part "ab" adds "2:ab"; without lengths the defines ("a", "bc") and ("ab",
    // "c") would both add "abc".
    auto add = [&key](const std::string& part) {
      key += std::to_string(part.size());
      key += ':';
      key += part;
    };
    add(request.source);
    add(request.sourceName);
    add(request.entryPoint);
    add(request.profile);
    // Matrix packing changes the compiled code, so it is part of the key.
    add(request.rowMajorMatrices ? "row" : "column");
    for (const auto& define : request.defines) {
      add(define.first);
      add(define.second);
    }
    return key;
  }

  std::mutex mutex_;
  std::map<std::string, D3DX9::HlslCompileResult> results_;
};

// The includes are expanded first: the cache then keys on the whole text that is compiled, and
// a changed include is never answered with an old result.
HRESULT Compile(const std::string& source, const std::string& sourceName, ID3DXInclude* include,
                const D3DXMACRO* pDefines, LPCSTR pFunctionName, LPCSTR pProfile, DWORD Flags, LPD3DXBUFFER* ppShader,
                LPD3DXBUFFER* ppErrorMsgs, LPD3DXCONSTANTTABLE* ppConstantTable) {
  D3DX9::HlslCompileRequest request;
  std::string includeError;
  if (!D3DX9::ExpandIncludes(source, sourceName, include, &request.source, &includeError))
    return Fail(includeError, E_FAIL, ppErrorMsgs);
  request.sourceName = sourceName;
  // With no function name the entry point is main.
  request.entryPoint = pFunctionName ? pFunctionName : "main";
  request.profile = pProfile;
  request.rowMajorMatrices = (Flags & D3DXSHADER_PACKMATRIX_ROWMAJOR) != 0;
  // The define list ends at the first macro with a null Name; a null Definition becomes an empty
  // text.
  for (const D3DXMACRO* macro = pDefines; macro && macro->Name; ++macro)
    request.defines.emplace_back(macro->Name, macro->Definition ? macro->Definition : "");

  const D3DX9::HlslCompileResult result = CompileCache::Instance().Compile(request);
  // Compiler messages, or a fixed text when there are none, go to the caller as the error buffer.
  if (!result.ok) return Fail(result.messages.empty() ? "compilation failed" : result.messages, E_FAIL, ppErrorMsgs);
  // A successful compile still hands back any messages it produced.
  if (ppErrorMsgs && !result.messages.empty()) *ppErrorMsgs = D3DX9::Buffer::FromText(result.messages);

  // The shader buffer copies tokens before they are moved into the constant table; in the other
  // order the buffer would copy from a moved-from vector.
  std::vector<DWORD> tokens = D3D9::EncodeShaderFunction(result.function);
  if (ppShader) *ppShader = new D3DX9::Buffer(tokens.data(), tokens.size() * sizeof(DWORD));
  if (ppConstantTable) *ppConstantTable = new D3DX9::ConstantTable(result.function, std::move(tokens));
  return D3D_OK;
}

std::string ResourceDisplayName(LPCSTR resource) {
  // An integer resource id has no name, so it is shown as "resource" and its number.
  if (IS_INTRESOURCE(resource)) return "resource " + std::to_string(reinterpret_cast<ULONG_PTR>(resource));
  return resource;
}

}  // namespace

HRESULT D3DXCompileShader(LPCSTR pSrcData, UINT srcDataLen, const D3DXMACRO* pDefines, LPD3DXINCLUDE pInclude,
                          LPCSTR pFunctionName, LPCSTR pProfile, DWORD Flags, LPD3DXBUFFER* ppShader,
                          LPD3DXBUFFER* ppErrorMsgs, LPD3DXCONSTANTTABLE* ppConstantTable) {
  // Outputs are cleared before any check, so even an invalid call leaves them null.
  ClearOutputs(ppShader, ppErrorMsgs, ppConstantTable);
  if (!pSrcData || !pProfile) return D3DERR_INVALIDCALL;
  // srcDataLen bytes are taken as given, so the text need not end in a zero.
  return Compile(std::string(pSrcData, srcDataLen), "memory", pInclude, pDefines, pFunctionName, pProfile, Flags,
                 ppShader, ppErrorMsgs, ppConstantTable);
}

HRESULT D3DXCompileShaderFromResourceA(HMODULE hSrcModule, LPCSTR pSrcResource, const D3DXMACRO* pDefines,
                                       LPD3DXINCLUDE pInclude, LPCSTR pFunctionName, LPCSTR pProfile, DWORD Flags,
                                       LPD3DXBUFFER* ppShader, LPD3DXBUFFER* ppErrorMsgs,
                                       LPD3DXCONSTANTTABLE* ppConstantTable) {
  ClearOutputs(ppShader, ppErrorMsgs, ppConstantTable);
  if (!pSrcResource || !pProfile) return D3DERR_INVALIDCALL;
  // Only RCDATA resources are searched.
  HRSRC resource = FindResourceA(hSrcModule, pSrcResource, RT_RCDATA);
  if (!resource)
    return Fail(ResourceDisplayName(pSrcResource) + ": no such RCDATA resource", D3DXERR_INVALIDDATA, ppErrorMsgs);
  // The text is taken by the size SizeofResource gives, not by a terminating zero.
  const char* data = static_cast<const char*>(LockResource(LoadResource(hSrcModule, resource)));
  const DWORD size = SizeofResource(hSrcModule, resource);
  // Without a handler of the caller's, a program's includes are resources of its own module.
  D3DX9::ResourceInclude resourceInclude(hSrcModule);
  return Compile(std::string(data, size), ResourceDisplayName(pSrcResource), pInclude ? pInclude : &resourceInclude,
                 pDefines, pFunctionName, pProfile, Flags, ppShader, ppErrorMsgs, ppConstantTable);
}

HRESULT D3DXGetShaderConstantTable(const DWORD* pFunction, LPD3DXCONSTANTTABLE* ppConstantTable) {
  if (!ppConstantTable) return D3DERR_INVALIDCALL;
  *ppConstantTable = nullptr;
  D3D9::ShaderFunction function;
  std::string error;
  // The token stream is decoded first to recover constants, stage and version; a stream that does
  // not decode gives D3DXERR_INVALIDDATA.
  if (!D3D9::DecodeShaderFunction(pFunction, &function, &error)) return D3DXERR_INVALIDDATA;
  // ShaderFunctionSize gives bytes, so the table keeps bytes / 4 tokens.
  const UINT bytes = D3D9::ShaderFunctionSize(pFunction);
  *ppConstantTable = new D3DX9::ConstantTable(function, std::vector<DWORD>(pFunction, pFunction + bytes / 4));
  return D3D_OK;
}

// The version token is the first DWORD of the function; null gives 0.
DWORD D3DXGetShaderVersion(const DWORD* pFunction) { return pFunction ? pFunction[0] : 0; }

UINT D3DXGetShaderSize(const DWORD* pFunction) { return D3D9::ShaderFunctionSize(pFunction); }
