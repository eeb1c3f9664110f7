// A frame of 500 HUD quads through the renderer on a headless 1280 x 720 back buffer: Clear,
// one Draw per quad with its own shader-data block (textures, masks and blend pairs mixed as
// the items and pages make them), EndFrame with its presentation. Reported per frame: the time,
// the state calls that reached the device and how many of them changed a value, and the
// programs compiled (0 once the first frame has compiled every combination).
//
// The baseline, "hud_over_plain_gl": the same picture drawn by a plain OpenGL 3.3 loop written
// here, in a headless context of its own: the same quads, textures, masks, filters and blend
// pairs, with the simplest programs that draw them and no state set twice. Its set-up draws one
// frame of each and compares the read-back pixels, so the two loops are known to draw the same
// picture. Runs of 8 frames of each kind alternate, each run ending when the GL has finished
// it; the ratio is of process CPU time (our thread and the rasteriser's threads; time spent
// waiting for a busy machine counts for neither), "main_thread_ratio" of the drawing thread's.
//
// "first_over_steady": the first frame of a renderer started the way the player starts one
// (device, then the programs of the items' quads prepared during the loading frames) over the
// median of its steady frames, in elapsed time until the GL has drawn them; BM_FirstFrame/0
// the same without the preparation.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "BitmapAndTexLIB/BitmapStorage.h"
#include "GlCallCount.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/TestHooks.h"
#include "Platform/Win32/GLContext.h"
#include "Render/ShaderData.h"
#include "RenderLIB/DX9/D9Render.h"
#include "support/RenderOwner.h"

namespace {

using BENCH_SUPPORT::CLOCK;
using BENCH_SUPPORT::CpuSeconds;
using BENCH_SUPPORT::InOrder;
using BENCH_SUPPORT::Median;
using BENCH_SUPPORT::SecondsSince;

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int kQuads = 500;
constexpr int kTextures = 6;
constexpr int kTextureSide = 64;

struct HUD_VERTEX {
    float x, y, z;
    uint32_t color;
    float u0, v0, u1, v1;
};

// How quad i is drawn: every fifth quad is untextured, every third textured one masked; four
// blend pairs (OpenGL factor numbers) and the six filter codes.
struct QUAD_LOOK {
    int MainTexture = -1;
    int MaskTexture = -1;
    int32_t SourceBlend = 1;
    int32_t DestinationBlend = 0;
    int32_t Filter = 0;
};

QUAD_LOOK LookOf(int i)
{
    static const int32_t pairs[4][2] = {{0x302, 0x303}, {1, 1}, {1, 0}, {0x302, 1}};
    QUAD_LOOK look;
    if (i % 5 != 0)
        look.MainTexture = i % kTextures;
    if (i % 5 != 0 && i % 3 == 0)
        look.MaskTexture = (i + 1) % kTextures;
    look.SourceBlend = pairs[i % 4][0];
    look.DestinationBlend = pairs[i % 4][1];
    look.Filter = i % 6;
    return look;
}

// A8R8G8B8 words; every second texture has varying alpha.
std::vector<uint32_t> TexelsOf(int t)
{
    std::vector<uint32_t> texels(kTextureSide * kTextureSide);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint32_t>(i * (t + 3) * 2654435761u) | (t % 2 ? 0xFF000000u : 0u);
    return texels;
}

// Quad i: a 48 x 32 rectangle on a grid, in Direct3D's clip space (pixel centres on whole
// coordinates: the "-0.5 pixel" of 2D quads).
void WriteQuad(int i, HUD_VERTEX* vertices)
{
    const float left = static_cast<float>((i % 25) * 50), top = static_cast<float>((i / 25) * 36);
    auto x = [](float pixel) { return (pixel - 0.5f) / kWidth * 2.0f - 1.0f; };
    auto y = [](float pixel) { return 1.0f - (pixel - 0.5f) / kHeight * 2.0f; };
    const uint32_t color = 0xC0000000u | static_cast<uint32_t>(i * 2654435761u >> 8 & 0xFFFFFF);
    vertices[0] = {x(left), y(top), 0.5f, color, 0, 0, 0, 0};
    vertices[1] = {x(left + 48), y(top), 0.5f, color, 1, 0, 1, 0};
    vertices[2] = {x(left), y(top + 32), 0.5f, color, 0, 1, 0, 1};
    vertices[3] = {x(left + 48), y(top + 32), 0.5f, color, 1, 1, 1, 1};
}

class HUD_FRAME {
public:
    HUD_FRAME()
    {
        D3D9::AdapterOverrides overrides;
        overrides.desktopMode = D3DDISPLAYMODE{1920, 1080, 60, D3DFMT_X8R8G8B8};
        scoped = std::make_unique<D3D9::ScopedAdapterOverrides>(overrides);
        owner = std::make_unique<TESTS::RENDER_OWNER>();
        ok = owner->Initialize(TESTS::RENDER_OWNER::HeadlessSettings(kWidth, kHeight));
        if (!ok)
            return;
        render = owner->D9();
        render->SetCamera(GEOMETRY::MATRIX::Identity, GEOMETRY::MATRIX::Identity);
        MakeTextures();
        MakeQuads();
    }

    ~HUD_FRAME()
    {
        if (!ok)
            return;
        for (RENDER::SHADERDATA_HUD*& block : blocks)
            ReleaseRef(block);
        render->UnloadVertexBuffer(buffer);
        for (RENDER::TEXTURE*& texture : textures)
            render->UnloadTexture(texture);
    }

    void DrawQuads()
    {
        RENDER::CLEAR_COMMAND clear;
        clear.bClearColor = clear.bClearDepth = true;
        clear.Color = 0xFF102030;
        render->Clear(&clear);
        for (int i = 0; i < kQuads; ++i) {
            const RENDER::DRAW_ITEM item(blocks[i], &GEOMETRY::MATRIX::Identity, buffer,
                                         {{RENDER::PRIM_TRIANGLESTRIP, static_cast<uint32_t>(i * 4), 4}}, nullptr,
                                         nullptr);
            render->Draw(&item);
        }
    }

    void Frame()
    {
        DrawQuads();
        render->EndFrame();
    }

    // Waits until the GL has drawn everything asked so far.
    void Finish()
    {
        D3D9::AsDevice(render->pD3DDevice)->MakeCurrent();
        glFinish();
    }

    bool ok = false;
    RENDER::D9RENDER* render = nullptr;

private:
    void MakeTextures()
    {
        for (int t = 0; t < kTextures; ++t) {
            const std::vector<uint32_t> texels = TexelsOf(t);
            RENDER::TEXTURE_DESC desc;
            desc.Format = RENDER::TFMT_A8R8G8B8;
            desc.Width = desc.Height = kTextureSide;
            desc.Levels = 1;
            desc.Name = "bench";
            RENDER::TEXTURE* texture = nullptr;
            render->CreateTexture(texture, desc);
            static_cast<RENDER::TEXTURE2D*>(texture)->SetLevelData(0, kTextureSide, kTextureSide, kTextureSide * 4,
                                                                    texels.data());
            textures.push_back(texture);
        }
    }

    void MakeQuads()
    {
        RENDER::VB_DESC desc;
        desc.Format = 28;
        desc.MaxVertices = kQuads * 4;
        desc.Access = RENDER::RAT_WRITEONCE;
        buffer = render->CreateVertexBuffer(&desc);
        auto* vertices = static_cast<HUD_VERTEX*>(buffer->LockOverwrite(0, kQuads * 4, 0));
        for (int i = 0; i < kQuads; ++i) {
            WriteQuad(i, vertices + i * 4);
            const QUAD_LOOK look = LookOf(i);
            RENDER::SHADERDATA_HUD* block = TakeRef(new RENDER::SHADERDATA_HUD());
            for (float& channel : block->Color)
                channel = 1.0f;
            if (look.MainTexture >= 0)
                block->pMainTexture = textures[look.MainTexture];
            if (look.MaskTexture >= 0)
                block->pMaskTexture = textures[look.MaskTexture];
            block->SourceBlend = look.SourceBlend;
            block->DestinationBlend = look.DestinationBlend;
            block->MainFilter = look.Filter;
            block->BuildDefines();
            blocks.push_back(block);
        }
        buffer->Unlock();
    }

    std::unique_ptr<D3D9::ScopedAdapterOverrides> scoped;
    std::unique_ptr<TESTS::RENDER_OWNER> owner;
    std::vector<RENDER::TEXTURE*> textures;
    std::vector<RENDER::SHADERDATA_HUD*> blocks;
    RENDER::VERTEXBUFFER* buffer = nullptr;
};

// The vertices are the renderer's: Direct3D's pixel centres and first row at the top become
// OpenGL's with the same arithmetic as the renderer's programs, so that texels met exactly on
// their edges are chosen alike.
const char* const kPlainVertexProgram = R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec2 uv0;
layout(location = 3) in vec2 uv1;
out vec4 vColor;
out vec2 vUv0;
out vec2 vUv1;
void main()
{
    gl_Position = vec4(position.x + 1.0 / 1280.0, -position.y + 1.0 / 720.0, position.z, 1.0);
    vColor = color;
    vUv0 = uv0;
    vUv1 = uv1;
}
)";

const char* const kPlainPixelProgram = R"(
uniform sampler2D sMain;
uniform sampler2D sMask;
in vec4 vColor;
in vec2 vUv0;
in vec2 vUv1;
out vec4 fragColor;
void main()
{
    fragColor = vColor;
#ifdef MAIN_TEXTURE
    fragColor *= texture(sMain, vUv0);
#endif
#ifdef MASK_TEXTURE
    fragColor.a *= texture(sMask, vUv1).a;
#endif
}
)";

// The same picture in plain OpenGL 3.3: one vertex buffer, three programs (flat, textured,
// textured and masked), two sampler objects (point, and linear with the renderer's anisotropy),
// blending as the pair asks (off for one and zero).
class PLAIN_GL_FRAME {
public:
    explicit PLAIN_GL_FRAME(float anisotropy)
    {
        std::string error;
        context = Win32::GLContext::CreateHeadless(&error);
        D3D9::ForgetCurrentDevice();
        if (!context)
            return;
        MakeTarget();
        MakeGeometry();
        MakeTextures();
        MakePrograms();
        MakeSamplers(anisotropy);
        ok = target && programs[0] && programs[1] && programs[2];
    }

    ~PLAIN_GL_FRAME()
    {
        if (!context)
            return;
        MakeCurrent();
        glDeleteProgram(programs[0]);
        glDeleteProgram(programs[1]);
        glDeleteProgram(programs[2]);
        glDeleteSamplers(2, samplers);
        glDeleteTextures(kTextures, textures);
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteFramebuffers(1, &target);
        glDeleteRenderbuffers(2, renderbuffers);
        D3D9::ForgetCurrentDevice();
    }

    void DrawQuads()
    {
        MakeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindVertexArray(vertexArray);
        for (int i = 0; i < kQuads; ++i) {
            const QUAD_LOOK look = LookOf(i);
            UseProgram(programs[look.MainTexture < 0 ? 0 : look.MaskTexture < 0 ? 1 : 2]);
            if (look.MainTexture >= 0) {
                Bind(0, textures[look.MainTexture], samplers[look.Filter % 2]);
                if (look.MaskTexture >= 0)
                    Bind(1, textures[look.MaskTexture], samplers[1]);
            }
            Blend(look.SourceBlend, look.DestinationBlend);
            glDrawArrays(GL_TRIANGLE_STRIP, i * 4, 4);
        }
    }

    void Frame()
    {
        DrawQuads();
        glFlush();
    }

    void Finish()
    {
        MakeCurrent();
        glFinish();
    }

    // A8R8G8B8 words, first row first.
    std::vector<uint32_t> Read()
    {
        MakeCurrent();
        std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    bool ok = false;

private:
    void MakeCurrent()
    {
        if (context->IsCurrent())
            return;
        context->MakeCurrent();
        D3D9::ForgetCurrentDevice();
    }

    void MakeTarget()
    {
        glGenRenderbuffers(2, renderbuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        glGenFramebuffers(1, &target);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            target = 0;
    }

    void MakeGeometry()
    {
        std::vector<HUD_VERTEX> vertices(kQuads * 4);
        for (int i = 0; i < kQuads; ++i)
            WriteQuad(i, vertices.data() + i * 4);
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(1, &vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(HUD_VERTEX)), vertices.data(),
                     GL_STATIC_DRAW);
        const GLsizei stride = sizeof(HUD_VERTEX);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(HUD_VERTEX, x)));
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(HUD_VERTEX, color)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(HUD_VERTEX, u0)));
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(HUD_VERTEX, u1)));
        for (GLuint slot = 0; slot < 4; ++slot)
            glEnableVertexAttribArray(slot);
    }

    void MakeTextures()
    {
        glGenTextures(kTextures, textures);
        for (int t = 0; t < kTextures; ++t) {
            const std::vector<uint32_t> texels = TexelsOf(t);
            glBindTexture(GL_TEXTURE_2D, textures[t]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSide, kTextureSide, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         texels.data());
        }
    }

    static GLuint Compile(GLenum stage, const std::string& source)
    {
        const GLuint shader = glCreateShader(stage);
        const char* text = source.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        return shader;
    }

    void MakePrograms()
    {
        const GLuint vertex = Compile(GL_VERTEX_SHADER, kPlainVertexProgram);
        const char* defines[3] = {"", "#define MAIN_TEXTURE\n", "#define MAIN_TEXTURE\n#define MASK_TEXTURE\n"};
        for (int p = 0; p < 3; ++p) {
            const GLuint pixel =
                Compile(GL_FRAGMENT_SHADER, std::string("#version 330 core\n") + defines[p] + kPlainPixelProgram);
            const GLuint program = glCreateProgram();
            glAttachShader(program, vertex);
            glAttachShader(program, pixel);
            glLinkProgram(program);
            glDeleteShader(pixel);
            GLint linked = GL_FALSE;
            glGetProgramiv(program, GL_LINK_STATUS, &linked);
            if (!linked) {
                glDeleteProgram(program);
                continue;
            }
            glUseProgram(program);
            glUniform1i(glGetUniformLocation(program, "sMain"), 0);
            glUniform1i(glGetUniformLocation(program, "sMask"), 1);
            programs[p] = program;
        }
        glDeleteShader(vertex);
        glUseProgram(0);
    }

    // Filter codes 0, 2 and 4 sample the nearest texel; 1, 3 and 5 (and the masks, 5) filter
    // linearly, anisotropically as the renderer asks.
    void MakeSamplers(float anisotropy)
    {
        glGenSamplers(2, samplers);
        for (int s = 0; s < 2; ++s) {
            const GLint filter = s == 0 ? GL_NEAREST : GL_LINEAR;
            glSamplerParameteri(samplers[s], GL_TEXTURE_MIN_FILTER, filter);
            glSamplerParameteri(samplers[s], GL_TEXTURE_MAG_FILTER, filter);
            glSamplerParameteri(samplers[s], GL_TEXTURE_WRAP_S, GL_REPEAT);
            glSamplerParameteri(samplers[s], GL_TEXTURE_WRAP_T, GL_REPEAT);
        }
        if (anisotropy > 1.0f)
            glSamplerParameterf(samplers[1], GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    }

    void UseProgram(GLuint program)
    {
        if (program == currentProgram)
            return;
        glUseProgram(program);
        currentProgram = program;
    }

    void Bind(int unit, GLuint texture, GLuint sampler)
    {
        if (boundTextures[unit] != texture) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, texture);
            boundTextures[unit] = texture;
        }
        if (boundSamplers[unit] != sampler) {
            glBindSampler(unit, sampler);
            boundSamplers[unit] = sampler;
        }
    }

    void Blend(int32_t source, int32_t destination)
    {
        const bool on = !(source == 1 && destination == 0);
        if (on != blending) {
            on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            blending = on;
        }
        const GLenum pair[2] = {source == 1 ? GLenum(GL_ONE) : GLenum(GL_SRC_ALPHA),
                                destination == 1 ? GLenum(GL_ONE) : GLenum(GL_ONE_MINUS_SRC_ALPHA)};
        if (on && (pair[0] != blendPair[0] || pair[1] != blendPair[1])) {
            glBlendFunc(pair[0], pair[1]);
            blendPair[0] = pair[0];
            blendPair[1] = pair[1];
        }
    }

    std::unique_ptr<Win32::GLContext> context;
    GLuint renderbuffers[2] = {};
    GLuint target = 0;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint textures[kTextures] = {};
    GLuint programs[3] = {};
    GLuint samplers[2] = {};
    GLuint currentProgram = 0;
    GLuint boundTextures[2] = {};
    GLuint boundSamplers[2] = {};
    bool blending = false;
    GLenum blendPair[2] = {GL_ONE, GL_ZERO};
};

// Where the two loops' pictures differ by more than 1 in a colour channel (the back buffer's
// alpha is not compared: the renderer's has none); empty when they agree.
std::string Difference(HUD_FRAME& hud, PLAIN_GL_FRAME& plain)
{
    hud.DrawQuads();
    std::vector<uint32_t> drawn;
    if (!hud.render->ReadScreen(drawn, kWidth, kHeight) || drawn.size() != static_cast<size_t>(kWidth) * kHeight)
        return "the renderer's back buffer cannot be read";
    hud.render->EndFrame();
    plain.DrawQuads();
    const std::vector<uint32_t> expected = plain.Read();
    for (size_t i = 0; i < drawn.size(); ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = static_cast<int>(drawn[i] >> shift & 0xFF), b = static_cast<int>(expected[i] >> shift & 0xFF);
            if (std::abs(a - b) > 1)
                return "pixel " + std::to_string(i % kWidth) + "," + std::to_string(i / kWidth) + " differs";
        }
    }
    return {};
}

void BM_HudFrame(benchmark::State& state)
{
    HUD_FRAME frame;
    if (!frame.ok) {
        state.SkipWithError("no renderer");
        return;
    }
    frame.Frame();  // warm-up: compiles every program the quads need
    const D3D9::Device::CallCounts before = D3D9::AsDevice(frame.render->pD3DDevice)->Calls();
    const uint64_t compilesBefore = frame.render->ProgramCompiles;
    for (auto _ : state)
        frame.Frame();
    const D3D9::Device::CallCounts after = D3D9::AsDevice(frame.render->pD3DDevice)->Calls();
    const double frames = static_cast<double>(state.iterations());
    state.counters["state_calls_per_frame"] = static_cast<double>(after.stateCalls - before.stateCalls) / frames;
    state.counters["state_changes_per_frame"] = static_cast<double>(after.stateChanges - before.stateChanges) / frames;
    state.counters["compiles_per_frame"] = static_cast<double>(frame.render->ProgramCompiles - compilesBefore) / frames;
    state.counters["quads"] = kQuads;
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMillisecond);

// The baseline alone, frame after frame.
void BM_PlainGlFrame(benchmark::State& state)
{
    PLAIN_GL_FRAME plain(8.0f);
    if (!plain.ok) {
        state.SkipWithError("no plain GL context");
        return;
    }
    plain.Frame();
    for (auto _ : state)
        plain.Frame();
    plain.Finish();
}
BENCHMARK(BM_PlainGlFrame)->Unit(benchmark::kMillisecond);

// The GL calls one frame of a loop makes, once the loop has run (epoxy has resolved its
// functions); BENCH_GL_CALLS in the environment prints them by name.
template <class FRAME> double GlCallsPerFrame(FRAME& frame, const char* loop)
{
    constexpr int kFrames = 4;
    frame.Frame();
    frame.Finish();
    BENCH::GL_CALLS calls;
    uint64_t total = 0;
    {
        const BENCH::GL_CALL_COUNT count;
        for (int i = 0; i < kFrames; ++i)
            frame.Frame();
        calls = count.Calls();
        total = count.Total();
    }
    frame.Finish();
    if (std::getenv("BENCH_GL_CALLS"))
        for (const auto& [name, made] : calls)
            std::fprintf(stderr, "%s %s %.1f\n", loop, name.c_str(), static_cast<double>(made) / kFrames);
    return static_cast<double>(total) / kFrames;
}

struct CPU_TIMES {
    double Process = 0.0;
    double Thread = 0.0;
};

// A run of frames of one kind, until the GL has drawn them all: CPU seconds per frame.
template <class FRAME> CPU_TIMES TimeRun(FRAME& frame)
{
    constexpr int kFramesPerRun = 8;
    const double process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), thread = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (int i = 0; i < kFramesPerRun; ++i)
        frame.Frame();
    frame.Finish();
    return {(CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process) / kFramesPerRun,
            (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread) / kFramesPerRun};
}

// Runs of the two kinds alternate, the order switched every iteration, so that a busy machine
// and the garbage one side leaves weigh on both alike. The ratios are the medians of the
// iterations' ratios: the driver now and then pays for fresh memory in one run, and a busy
// machine makes that slow at random.
void BM_HudOverPlainGl(benchmark::State& state)
{
    HUD_FRAME hud;
    if (!hud.ok) {
        state.SkipWithError("no renderer");
        return;
    }
    hud.Frame();  // the programs compiled, and the anisotropy the renderer sets after a presentation
    PLAIN_GL_FRAME plain(static_cast<float>(hud.render->Caps.MaxAnisotropy / 2));
    if (!plain.ok) {
        state.SkipWithError("no plain GL context");
        return;
    }
    const std::string difference = Difference(hud, plain);
    if (!difference.empty()) {
        state.SkipWithError(("the plain GL loop draws another picture: " + difference).c_str());
        return;
    }
    state.counters["hud_gl_calls"] = GlCallsPerFrame(hud, "hud");
    state.counters["plain_gl_calls"] = GlCallsPerFrame(plain, "plain");
    std::vector<double> hudTimes, plainTimes, processRatios, threadRatios;
    bool hudFirst = true;
    for (auto _ : state) {
        CPU_TIMES hudRun, plainRun;
        InOrder(hudFirst, [&] { hudRun = TimeRun(hud); }, [&] { plainRun = TimeRun(plain); });
        hudFirst = !hudFirst;
        hudTimes.push_back(hudRun.Process);
        plainTimes.push_back(plainRun.Process);
        processRatios.push_back(hudRun.Process / plainRun.Process);
        threadRatios.push_back(hudRun.Thread / plainRun.Thread);
    }
    state.counters["hud_ms"] = Median(hudTimes) * 1000.0;
    state.counters["plain_gl_ms"] = Median(plainTimes) * 1000.0;
    state.counters["hud_over_plain_gl"] = Median(processRatios);
    state.counters["main_thread_ratio"] = Median(threadRatios);
}
BENCHMARK(BM_HudOverPlainGl)->Unit(benchmark::kMillisecond)->Iterations(41);

// One frame in seconds, until the GL has drawn it: what a viewer waits for.
double TimeFrame(HUD_FRAME& frame)
{
    const CLOCK::time_point start = CLOCK::now();
    frame.Frame();
    frame.Finish();
    return SecondsSince(start);
}

// Each iteration starts a renderer and times its first two frames (the renderer sets the
// samplers' anisotropy after the first presentation) and then its steady ones. Medians over the
// iterations, so that a moment of a busy machine does not decide.
void BM_FirstFrame(benchmark::State& state)
{
    constexpr int kSettling = 4;
    constexpr int kSteady = 9;
    std::vector<double> starts, firsts, seconds, steadies;
    for (auto _ : state) {
        const CLOCK::time_point before = CLOCK::now();
        HUD_FRAME frame;
        if (!frame.ok) {
            state.SkipWithError("no renderer");
            return;
        }
        if (state.range(0))
            frame.render->PrepareHudPrograms();
        frame.Finish();
        starts.push_back(SecondsSince(before));
        firsts.push_back(TimeFrame(frame));
        seconds.push_back(TimeFrame(frame));
        for (int i = 0; i < kSettling; ++i)
            TimeFrame(frame);
        std::vector<double> frames;
        for (int i = 0; i < kSteady; ++i)
            frames.push_back(TimeFrame(frame));
        steadies.push_back(Median(frames));
    }
    const double steady = Median(steadies);
    state.counters["start_ms"] = Median(starts) * 1000.0;
    state.counters["first_ms"] = Median(firsts) * 1000.0;
    state.counters["second_ms"] = Median(seconds) * 1000.0;
    state.counters["steady_ms"] = steady * 1000.0;
    state.counters["first_over_steady"] = Median(firsts) / steady;
    state.counters["second_over_steady"] = Median(seconds) / steady;
}
// Argument 1 prepares the programs as the player does; 0 leaves them to the first frame.
BENCHMARK(BM_FirstFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
