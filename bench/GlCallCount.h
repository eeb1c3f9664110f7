#pragma once
// Counts the OpenGL calls a piece of code makes, by name: libepoxy reaches every GL entry point
// through a global function pointer, which is swapped for a counting one while a GL_CALL_COUNT
// lives. Swap only pointers that are already resolved (the code counted has run once before):
// epoxy's first call through a pointer writes the resolved function over it.

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>

namespace BENCH {

using GL_CALLS = std::map<std::string, uint64_t>;

namespace detail {

inline GL_CALLS& CountedCalls()
{
    static GL_CALLS calls;
    return calls;
}

template <auto& Slot, const char* Name, class Pointer> struct COUNTED;

template <auto& Slot, const char* Name, class Result, class... Arguments>
struct COUNTED<Slot, Name, Result(EPOXY_CALLSPEC*)(Arguments...)> {
    using POINTER = Result(EPOXY_CALLSPEC*)(Arguments...);
    static inline POINTER original = nullptr;
    static inline uint64_t* count = nullptr;

    static Result EPOXY_CALLSPEC Call(Arguments... arguments)
    {
        ++*count;
        return original(arguments...);
    }
    static void Install()
    {
        count = &CountedCalls()[Name];
        original = Slot;
        Slot = &Call;
    }
    static void Remove() { Slot = original; }
};

} // namespace detail

// The functions a frame of drawing may call.
#define BENCH_COUNTED_GL_CALLS(X)                                                                                     \
    X(glActiveTexture) X(glBindBuffer) X(glBindFramebuffer) X(glBindSampler) X(glBindTexture) X(glBindVertexArray)    \
    X(glBlendColor) X(glBlendEquation) X(glBlendEquationSeparate) X(glBlendFunc) X(glBlendFuncSeparate)              \
    X(glBlitFramebuffer) X(glBufferData) X(glBufferSubData) X(glCheckFramebufferStatus) X(glClear) X(glClearColor)    \
    X(glClearDepth) X(glClearStencil) X(glColorMask) X(glColorMaski) X(glCullFace) X(glDepthFunc) X(glDepthMask)      \
    X(glDepthRange) X(glDisable) X(glDisableVertexAttribArray) X(glDrawArrays) X(glDrawBuffers)                       \
    X(glDrawElementsBaseVertex) X(glEnable) X(glEnableVertexAttribArray) X(glFinish) X(glFlush)                       \
    X(glFramebufferTexture2D) X(glFrontFace) X(glGetError) X(glGetIntegerv) X(glPolygonMode) X(glPolygonOffset)       \
    X(glReadBuffer) X(glScissor) X(glStencilFuncSeparate) X(glStencilMask) X(glStencilOpSeparate) X(glUniform1i)      \
    X(glUniform2i) X(glUniform4f) X(glUniform4fv) X(glUseProgram) X(glVertexAttribPointer) X(glViewport)

namespace names {
#define BENCH_GL_NAME(name) inline constexpr char name[] = #name;
BENCH_COUNTED_GL_CALLS(BENCH_GL_NAME)
#undef BENCH_GL_NAME
} // namespace names

class GL_CALL_COUNT {
public:
    GL_CALL_COUNT()
    {
        detail::CountedCalls().clear();
#define BENCH_GL_INSTALL(name) detail::COUNTED<epoxy_##name, names::name, decltype(epoxy_##name)>::Install();
        BENCH_COUNTED_GL_CALLS(BENCH_GL_INSTALL)
#undef BENCH_GL_INSTALL
    }
    ~GL_CALL_COUNT()
    {
#define BENCH_GL_REMOVE(name) detail::COUNTED<epoxy_##name, names::name, decltype(epoxy_##name)>::Remove();
        BENCH_COUNTED_GL_CALLS(BENCH_GL_REMOVE)
#undef BENCH_GL_REMOVE
    }
    GL_CALL_COUNT(const GL_CALL_COUNT&) = delete;
    GL_CALL_COUNT& operator=(const GL_CALL_COUNT&) = delete;

    // The calls so far, by name (those never made left out), and their sum.
    GL_CALLS Calls() const
    {
        GL_CALLS made;
        for (const auto& [name, count] : detail::CountedCalls())
            if (count)
                made[name] = count;
        return made;
    }
    uint64_t Total() const
    {
        uint64_t total = 0;
        for (const auto& entry : detail::CountedCalls())
            total += entry.second;
        return total;
    }
};

} // namespace BENCH
