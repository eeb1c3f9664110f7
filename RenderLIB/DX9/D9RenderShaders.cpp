// The shader objects the render interface hands out, the current shader, and the programs
// compiled from the HLSL resources once per feature-define set.

#include <string>
#include <vector>

#include "Core/NewBug/NewBug.h"
#include "RenderLIB/DX9/D9Calls.h"
#include "RenderLIB/DX9/D9Render.h"
#include "RenderLIB/DX9/D9Shader.h"

namespace RENDER {
namespace {

// Each shader type has its own class, and all but the HUD shader take the command's Param. An
// unknown type asserts and gives null.
SHADER* NewShader(D9RENDER* render, const SHADER_COMMAND& command)
{
    switch (command.Type) {
    case SHAD_HUD:
        return new D9_SHADER_HUD(render);
    case SHAD_STANDARD:
        return new D9_SHADER_STANDARD(render, command.Param);
    case SHAD_STANDARD_SKIN:
        return new D9_SHADER_STANDARD_SKIN(render, command.Param);
    case SHAD_SELECTION:
        return new D9_SHADER_SELECTION(render, command.Param);
    case SHAD_SELECTION_SKIN:
        return new D9_SHADER_SELECTION_SKIN(render, command.Param);
    default:
        CORE_ASSERT(0);
        return nullptr;
    }
}

// One macro without a value per define, in list order, then the end of the array.
std::vector<D3DXMACRO> MacrosOf(const std::vector<std::string>& defines)
{
    // The macros point into the strings of `defines`, so the array holds only while that vector
    // lives unchanged. Example: {"SKIN", "FOG"} gives three entries, the last being {nullptr,
    // nullptr}, which marks the end for D3DX.
    std::vector<D3DXMACRO> macros;
    macros.reserve(defines.size() + 1);
    for (const std::string& name : defines)
        macros.push_back({name.c_str(), nullptr});
    macros.push_back({nullptr, nullptr});
    return macros;
}

// The whole buffer is copied and then cut at the first zero, so the terminator and anything after
// it stay out of the logged text.
std::string BufferText(ID3DXBuffer* buffer)
{
    const char* text = static_cast<const char*>(buffer->GetBufferPointer());
    std::string copy(text, buffer->GetBufferSize());
    // The compiler's text ends with its terminating zero.
    const size_t end = copy.find('\0');
    if (end != std::string::npos)
        copy.resize(end);
    return copy;
}

// Releases the reference and logs `message` when another holder keeps the object alive.
template <class OBJECT>
void ReleaseLast(OBJECT*& object, const char* message)
{
    // Release returns the count left after this release, so anything above zero means another
    // holder still has the object. The caller's pointer is cleared either way.
    if (!object)
        return;
    if (object->Release() > 0)
        LOG_ERROR("%s", message);
    object = nullptr;
}

} // namespace

// There is one shader object per type, made on first request and kept in pShaders until
// DeleteShaderObjects. A later command of the same type gets that object whatever its Param.
SHADER* D9RENDER::GetShader(const SHADER_COMMAND* commandAddress)
{
    CORE_ASSERT(commandAddress);
    const SHADER_COMMAND& command = *commandAddress;
    CORE_ASSERT(command.Type<SHAD_TOTAL);
    // A negative type names no shader either.
    if (command.Type < 0)
        CORE_ASSERT(0);
    SHADER*& shader = pShaders[command.Type];
    if (shader)
        return shader;
    // OnCreated runs before the object enters the table, so the table holds only shaders that have
    // been set up.
    SHADER* made = NewShader(this, command);
    made->OnCreated();
    shader = made;
    return shader;
}

// Returns true only when the current shader changed to a non-null one. Null clears the current
// shader and returns false; null with none current changes nothing. A newly current shader gets
// OnTransformChanged with the current transform. On every call the current shader is handed that
// transform again, so a transform set by SetCurrentTransform reaches it even without a switch.
bool D9RENDER::SetShader(SHADER* shader)
{
    if (!shader && pCurrentShader) {
        pCurrentShader = nullptr;
        return false;
    }
    bool changed = false;
    if (shader != pCurrentShader) {
        if (pCurrentTransform)
            shader->OnTransformChanged(pCurrentTransform);
        else
            LOG_ERROR("d9: shader changed, but no Transform_LTG has been set\n");
        pCurrentShader = shader;
        changed = true;
    }
    if (pCurrentShader && pCurrentTransform)
        pCurrentShader->SetTransform(pCurrentTransform);
    return changed;
}

void D9RENDER::DeleteShaderObjects()
{
    // The current shader is cleared first, so it does not point at an object deleted below.
    SetShader(nullptr);
    for (SHADER*& shader : pShaders) {
        delete shader;
        shader = nullptr;
    }
}

void D9RENDER::ReleaseShaderPrograms()
{
    // The device holds the programs it draws with; they go from it first.
    if (pD3DDevice) {
        pD3DDevice->SetVertexShader(nullptr);
        pD3DDevice->SetPixelShader(nullptr);
    }
    pCurrentVertexShader = nullptr;
    pCurrentPixelShader = nullptr;
    for (auto& resource : PixelPrograms) {
        for (auto& entry : resource.second) {
            // Each cached program holds its device shader and its constant table. Both are
            // released, and the log names any that another holder keeps alive.
            ReleaseLast(entry.second.pPixelShader, "d9: PixelShader rc must be 0\n");
            ReleaseLast(entry.second.pConstants, "d9: ConstantTablePS rc must be 0\n");
        }
    }
    PixelPrograms.clear();
    for (auto& resource : VertexPrograms) {
        for (auto& entry : resource.second) {
            ReleaseLast(entry.second.pVertexShader, "d9: PixelShader's rc must be 0\n");
            ReleaseLast(entry.second.pConstants, "d9: ConstantTableVS's rc must be 0\n");
        }
    }
    VertexPrograms.clear();
}

namespace {

using COMPILE_PROGRAM = void (D9RENDER::*)(int32_t, const D3DXMACRO*, SHADER_PROGRAM&);

// Programs are cached per resource and then per key. Only the key tells define sets apart, so a
// key met again returns the first program whatever the defines. On a miss the program is compiled,
// counted in ProgramCompiles and stored. The returned reference stays valid until
// ReleaseShaderPrograms clears the cache, because map entries do not move on insertion.
const SHADER_PROGRAM& GetOrCompile(D9RENDER* render, SHADER_PROGRAM_CACHE& cache, COMPILE_PROGRAM compile,
                                   int32_t resource, const std::string& key, const std::vector<std::string>& defines)
{
    std::map<std::string, SHADER_PROGRAM>& programs = cache[resource];
    const auto found = programs.find(key);
    if (found != programs.end())
        return found->second;
    // The program starts empty and the compile member fills it. The macro array built in that call
    // is a temporary that lives until the end of its statement, which is long enough for the
    // compile.
    SHADER_PROGRAM program;
    (render->*compile)(resource, MacrosOf(defines).data(), program);
    ++render->ProgramCompiles;
    return programs.emplace(key, program).first->second;
}

} // namespace

const SHADER_PROGRAM& D9RENDER::GetVertexProgram(int32_t resource, const std::string& key,
                                                 const std::vector<std::string>& defines)
{
    return GetOrCompile(this, VertexPrograms, &D9RENDER::CompileVertexProgram, resource, key, defines);
}

const SHADER_PROGRAM& D9RENDER::GetPixelProgram(int32_t resource, const std::string& key,
                                                const std::vector<std::string>& defines)
{
    return GetOrCompile(this, PixelPrograms, &D9RENDER::CompilePixelProgram, resource, key, defines);
}

// Compiles the entry point "main" of the HLSL resource for `profile`. Compiler messages are logged
// in full whether the compile succeeded or not. A failure is fatal, with the compiler's text when
// it gave any.
HRESULT D9RENDER::CompileShaderSource(const D3DXMACRO* defines, int32_t resource, const char* profile,
                                      ID3DXBuffer** code, ID3DXConstantTable** constants)
{
    ID3DXBuffer* messages = nullptr;
    const HRESULT result = D3DXCompileShaderFromResourceA(nullptr, MAKEINTRESOURCEA(resource), defines, nullptr,
                                                          "main", profile, 0, code, &messages, constants);
    if (messages) {
        const std::string text = BufferText(messages);
        messages->Release();
        LOG_INFO("%s\n", text.c_str());
        if (FAILED(result))
            FATAL("%s", text.c_str());
    }
    // Without a program there is nothing to draw with: a failure the compiler gave no words
    // for stops the program as well.
    if (FAILED(result))
        FATAL("d9: failed to compile shader resource %d (%s): %s\n", static_cast<int>(resource), profile,
              ErrorName(result).c_str());
    return result;
}

namespace {

// Compiles the resource for the profile and makes the device shader from the byte code with
// `create`; `call` names that call in the failure report.
template <class CREATE>
void CompileProgram(D9RENDER* render, int32_t resource, const D3DXMACRO* defines, const char* profile,
                    SHADER_PROGRAM& program, CREATE create, const char* call)
{
    // The constant table is written straight into the program. The byte code buffer is released
    // once the device shader has been made from it, before GuardCall looks at the result.
    ID3DXBuffer* code = nullptr;
    render->CompileShaderSource(defines, resource, profile, &code, &program.pConstants);
    const HRESULT result = create(static_cast<const DWORD*>(code->GetBufferPointer()));
    code->Release();
    GuardCall(result, call);
}

} // namespace

void D9RENDER::CompilePixelProgram(int32_t resource, const D3DXMACRO* defines, SHADER_PROGRAM& program)
{
    // Pixel programs use profile ps_2_0; ReadDeviceCaps stops the program on a device below shader
    // major version 2.
    CompileProgram(this, resource, defines, "ps_2_0", program,
                   [&](const DWORD* code) { return pD3DDevice->CreatePixelShader(code, &program.pPixelShader); },
                   "pD3DDevice->CreatePixelShader((DWORD*)pCode->GetBufferPointer(), &program.pPixelShader)");
}

void D9RENDER::CompileVertexProgram(int32_t resource, const D3DXMACRO* defines, SHADER_PROGRAM& program)
{
    // Vertex programs use vs_2_0, under the same shader-version check in ReadDeviceCaps.
    CompileProgram(this, resource, defines, "vs_2_0", program,
                   [&](const DWORD* code) { return pD3DDevice->CreateVertexShader(code, &program.pVertexShader); },
                   "pD3DDevice->CreateVertexShader((DWORD*)pCode->GetBufferPointer(), &program.pVertexShader)");
}

} // namespace RENDER
