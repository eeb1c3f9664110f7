/*
 * Tests how the HLSL compile path handles #include. Programs are registered as RCDATA resources
 * under a name and compiled from that resource as the ps_2_0 entry point main. The tests then
 * check the compiled bytes, the constant tables and the error messages. CompileResource funnels
 * every compile through CompileWithDefines, so each test gets the same CompiledShader of result,
 * code, messages and constants, and Bytes turns a compile into comparable text. A text must be
 * registered before the compile that reads it. Further tests cover refused includes, the nesting
 * limit, and programs compiled from memory through a caller's include handler.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>

#include "Platform/Win32/Resources.h"
#include "support/DeviceTestSupport.h"

namespace PlatformTest {
namespace {

// Texts registered here must outlive the test: the resource table keeps pointers.
void RegisterText(const char* name, const char* text)
{
    // The length is taken with strlen, so the terminating zero is not part of the resource;
    // registering a name again is how AChangedIncludeIsCompiledAnew gives the next compile a
    // different text.
    Win32::RegisterResource(RT_RCDATA, name, text, static_cast<DWORD>(strlen(text)));
}

// No include handler is passed, so every #include in the program is resolved by the resource
// lookup alone; the defines reach the compile only through the macros array CompileWithDefines
// hands to the lambda.
CompiledShader CompileResource(LPCSTR resource, const std::vector<std::string>& defines = {})
{
    return CompileWithDefines(defines, [resource](const D3DXMACRO* macros, LPD3DXBUFFER* code, LPD3DXBUFFER* errors,
                                                  LPD3DXCONSTANTTABLE* constants) {
        return D3DXCompileShaderFromResourceA(nullptr, resource, macros, nullptr, "main", "ps_2_0", 0, code, errors,
                                              constants);
    });
}

// A failed compile is recorded as a test failure, but the function still returns, giving an empty
// string when there is no code, so a later comparison of bytes fails with a message instead of
// dereferencing null.
std::string Bytes(const CompiledShader& compiled)
{
    EXPECT_EQ(compiled.result, D3D_OK) << compiled.messages;
    if (!compiled.code)
        return std::string();
    return std::string(static_cast<const char*>(compiled.code->GetBufferPointer()), compiled.code->GetBufferSize());
}

// 7003 includes IncludedColor.hlsl, both embedded by the build (resources/TestResources.rc).
TEST(HlslInclude, ProgramIncludesAnEmbeddedFileThatSeesTheDefines)
{
    // Resource 7003 compiled with no defines; its constant table must list mIncludedColor, which
    // only the included file declares.
    const CompiledShader plain = CompileResource(MAKEINTRESOURCEA(7003));
    ASSERT_EQ(plain.result, D3D_OK) << plain.messages;
    EXPECT_TRUE(plain.constants->GetConstantByName(nullptr, "mIncludedColor"));
    // Compiling again with HALF defined must give different bytes, which shows the define is
    // visible inside the included text too.
    EXPECT_NE(Bytes(CompileResource(MAKEINTRESOURCEA(7003), {"HALF"})), Bytes(plain));
}

TEST(HlslInclude, MessagesNameTheFileAndLineOfTheError)
{
    RegisterText("IncludeTestBroken.hlsl", "float4 Broken()\n{\n    return oops;\n}\n");
    RegisterText("IncludeTestBrokenMain.hlsl",
                 "// first line\n#include \"IncludeTestBroken.hlsl\"\nfloat4 main() : COLOR0 { return Broken(); }\n");
    const CompiledShader inInclude = CompileResource("IncludeTestBrokenMain.hlsl");
    EXPECT_EQ(inInclude.result, E_FAIL);
    EXPECT_NE(inInclude.messages.find("IncludeTestBroken.hlsl:3"), std::string::npos) << inInclude.messages;

    RegisterText("IncludeTestAfterMain.hlsl",
                 "#include \"IncludedColor.hlsl\"\n\nfloat4 main() : COLOR0 { return nope; }\n");
    const CompiledShader afterInclude = CompileResource("IncludeTestAfterMain.hlsl");
    EXPECT_EQ(afterInclude.result, E_FAIL);
    EXPECT_NE(afterInclude.messages.find("IncludeTestAfterMain.hlsl:3"), std::string::npos) << afterInclude.messages;
}

// Compiles are remembered by the text compiled: a program whose include changed is compiled anew.
TEST(HlslInclude, AChangedIncludeIsCompiledAnew)
{
    RegisterText("IncludeTestValue.hlsl", "#define INCLUDED_VALUE 0.25\n");
    RegisterText("IncludeTestValueMain.hlsl",
                 "#include \"IncludeTestValue.hlsl\"\nfloat4 main() : COLOR0 { return INCLUDED_VALUE; }\n");
    const std::string quarter = Bytes(CompileResource("IncludeTestValueMain.hlsl"));
    // The main text stays the same, so the differing bytes show that the included text is part of
    // what decides whether a remembered compile can be reused.
    RegisterText("IncludeTestValue.hlsl", "#define INCLUDED_VALUE 0.75\n");
    const std::string threeQuarters = Bytes(CompileResource("IncludeTestValueMain.hlsl"));
    EXPECT_NE(quarter, threeQuarters);
    // Restoring 0.25 must reproduce the first bytes exactly.
    RegisterText("IncludeTestValue.hlsl", "#define INCLUDED_VALUE 0.25\n");
    EXPECT_EQ(Bytes(CompileResource("IncludeTestValueMain.hlsl")), quarter);
}

// One refused include: what names the test case, name and text are the program registered and
// compiled, and messagePart must appear somewhere in the messages.
struct RefusedInclude {
    const char* what;
    const char* name; // the program, registered under this name
    const char* text;
    const char* messagePart;
};

class HlslIncludeRefusal : public ::testing::TestWithParam<RefusedInclude> {};

TEST_P(HlslIncludeRefusal, FailsTheCompileWithAMessage)
{
    // The second half of a cycle.
    RegisterText("IncludeTestCycleB.hlsl", "#include \"IncludeTestCycleA.hlsl\"\n");
    RegisterText(GetParam().name, GetParam().text);
    const CompiledShader compiled = CompileResource(GetParam().name);
    EXPECT_EQ(compiled.result, E_FAIL);
    // A refused include leaves no code at all, not partial output.
    EXPECT_FALSE(compiled.code);
    EXPECT_NE(compiled.messages.find(GetParam().messagePart), std::string::npos) << "[" << compiled.messages << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Includes, HlslIncludeRefusal,
    ::testing::Values(RefusedInclude{"unknown name", "IncludeTestUnknown.hlsl", "#include \"NoSuchInclude.hlsl\"\n",
                                     "IncludeTestUnknown.hlsl:1: #include \"NoSuchInclude.hlsl\": cannot open it"},
                      // Only resources are included: a file on disk is not one.
                      RefusedInclude{"file on disk", "IncludeTestDisk.hlsl", "#include \"/etc/passwd\"\n",
                                     "#include \"/etc/passwd\": cannot open it"},
                      RefusedInclude{"self", "IncludeTestSelf.hlsl", "\n#include \"includetestself.HLSL\"\n",
                                     "IncludeTestSelf.hlsl:2: #include \"includetestself.HLSL\" includes itself"},
                      RefusedInclude{"cycle", "IncludeTestCycleA.hlsl", "#include \"IncludeTestCycleB.hlsl\"\n",
                                     "IncludeTestCycleB.hlsl:1: #include \"IncludeTestCycleA.hlsl\" includes itself"},
                      RefusedInclude{"no quotes", "IncludeTestBare.hlsl", "#include IncludedColor.hlsl\n",
                                     "#include expects \"name\" or <name>"},
                      RefusedInclude{"text after the name", "IncludeTestTrailing.hlsl",
                                     "#include \"IncludedColor.hlsl\" x\n", "unexpected text after #include"}),
    [](const ::testing::TestParamInfo<RefusedInclude>& info) { return TestNameOf(info.param.what); });

TEST(HlslInclude, AChainOfIncludesStopsAtSixteenDeep)
{
    // A deque never moves existing elements on push_back, so the c_str pointers already handed to
    // the resource table stay valid, and static keeps them alive after the test.
    static std::deque<std::string> texts; // kept for the resource table
    // Level n includes level n+1, so Chain19 includes Chain20, which is never registered; the
    // depth limit is reached well before that.
    for (int level = 0; level < 20; ++level) {
        texts.push_back("#include \"IncludeTestChain" + std::to_string(level + 1) + ".hlsl\"\n");
        RegisterText(("IncludeTestChain" + std::to_string(level) + ".hlsl").c_str(), texts.back().c_str());
    }
    const CompiledShader compiled = CompileResource("IncludeTestChain0.hlsl");
    EXPECT_EQ(compiled.result, E_FAIL);
    // Chain0 through Chain15 are sixteen files open at once, and Chain15's include of Chain16 is
    // the one refused.
    EXPECT_NE(compiled.messages.find("IncludeTestChain15.hlsl:1: #include \"IncludeTestChain16.hlsl\" nests includes"),
              std::string::npos)
        << compiled.messages;
}

// A caller's handler opens the includes of a program compiled from memory; without one an
// #include is an error.
class CountingInclude final : public ID3DXInclude {
public:
    // Serves only Color.hlsl from a fixed text and fails every other name, counting each open and
    // close and recording the include type of the last open.
    HRESULT Open(D3DXINCLUDE_TYPE type, LPCSTR name, LPCVOID, LPCVOID* data, UINT* bytes) override
    {
        ++opened;
        lastType = type;
        if (std::string(name) != "Color.hlsl")
            return E_FAIL;
        // Static storage keeps the text valid until Close; the reported size leaves out the
        // terminating zero.
        static const char kText[] = "float4 mColor;\n";
        *data = kText;
        *bytes = sizeof(kText) - 1;
        return S_OK;
    }
    HRESULT Close(LPCVOID) override
    {
        ++closed;
        return S_OK;
    }
    int opened = 0, closed = 0;
    D3DXINCLUDE_TYPE lastType = D3DXINC_LOCAL;
};

TEST(HlslInclude, MemoryProgramsIncludeThroughTheCallersHandlerOnly)
{
    // The angle brackets make this a system include, which lastType later confirms.
    const std::string source = "#include <Color.hlsl>\nfloat4 main() : COLOR0 { return mColor; }\n";
    CountingInclude handler;
    const CompiledShader withHandler = CompileWithDefines(
        {}, [&](const D3DXMACRO* macros, LPD3DXBUFFER* code, LPD3DXBUFFER* errors, LPD3DXCONSTANTTABLE* constants) {
            return D3DXCompileShader(source.c_str(), static_cast<UINT>(source.size()), macros, &handler, "main",
                                     "ps_2_0", 0, code, errors, constants);
        });
    ASSERT_EQ(withHandler.result, D3D_OK) << withHandler.messages;
    EXPECT_TRUE(withHandler.constants->GetConstantByName(nullptr, "mColor"));
    // One open matched by one close shows the compiler releases what the handler gave it.
    EXPECT_EQ(handler.opened, 1);
    EXPECT_EQ(handler.closed, 1);
    EXPECT_EQ(handler.lastType, D3DXINC_SYSTEM);

    // The same source compiled without a handler must fail; the message calls the program "memory"
    // and quotes the include name even though the source used angle brackets.
    const CompiledShader without = Compile(source, "ps_2_0");
    EXPECT_EQ(without.result, E_FAIL);
    EXPECT_NE(without.messages.find("memory:1: #include \"Color.hlsl\": no include handler"), std::string::npos)
        << without.messages;
}

} // namespace
} // namespace PlatformTest
