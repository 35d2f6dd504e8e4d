// SDL finds each OpenGL ES function it calls by its name
// (SDL_GL_GetProcAddress, which asks EGL's eglGetProcAddress). Emscripten's
// own lookup knows every WebGL function, so that each of them, 161 in all,
// is linked into firstbell.js whether called or not. This one, which takes
// its place at link time, knows only those that SDL's OpenGL ES 2 renderer
// and its context's set-up ask for (SDL_gles2funcs.h, SDL_video.c), and the
// game's own look at the renderer's name (present_renderer.cpp); any other
// name is not found, as an extension WebGL lacks is not.
#include <GLES2/gl2.h>

#include <cstring>

namespace {
struct GlFunction {
    const char* name;
    void* function;
};

template <typename Function>
void* Address(Function* function) {
    return reinterpret_cast<void*>(function);
}

#define FIRSTBELL_GL(name) \
    GlFunction { #name, Address(name) }
const GlFunction GlFunctions[] = {
    FIRSTBELL_GL(glActiveTexture),
    FIRSTBELL_GL(glAttachShader),
    FIRSTBELL_GL(glBindAttribLocation),
    FIRSTBELL_GL(glBindBuffer),
    FIRSTBELL_GL(glBindFramebuffer),
    FIRSTBELL_GL(glBindTexture),
    FIRSTBELL_GL(glBlendEquationSeparate),
    FIRSTBELL_GL(glBlendFuncSeparate),
    FIRSTBELL_GL(glBufferData),
    FIRSTBELL_GL(glBufferSubData),
    FIRSTBELL_GL(glCheckFramebufferStatus),
    FIRSTBELL_GL(glClear),
    FIRSTBELL_GL(glClearColor),
    FIRSTBELL_GL(glCompileShader),
    FIRSTBELL_GL(glCreateProgram),
    FIRSTBELL_GL(glCreateShader),
    FIRSTBELL_GL(glDeleteBuffers),
    FIRSTBELL_GL(glDeleteFramebuffers),
    FIRSTBELL_GL(glDeleteProgram),
    FIRSTBELL_GL(glDeleteShader),
    FIRSTBELL_GL(glDeleteTextures),
    FIRSTBELL_GL(glDisable),
    FIRSTBELL_GL(glDisableVertexAttribArray),
    FIRSTBELL_GL(glDrawArrays),
    FIRSTBELL_GL(glEnable),
    FIRSTBELL_GL(glEnableVertexAttribArray),
    FIRSTBELL_GL(glFinish),
    FIRSTBELL_GL(glFramebufferTexture2D),
    FIRSTBELL_GL(glGenBuffers),
    FIRSTBELL_GL(glGenFramebuffers),
    FIRSTBELL_GL(glGenTextures),
    FIRSTBELL_GL(glGetAttribLocation),
    FIRSTBELL_GL(glGetError),
    FIRSTBELL_GL(glGetFramebufferAttachmentParameteriv),
    FIRSTBELL_GL(glGetIntegerv),
    FIRSTBELL_GL(glGetProgramInfoLog),
    FIRSTBELL_GL(glGetProgramiv),
    FIRSTBELL_GL(glGetShaderInfoLog),
    FIRSTBELL_GL(glGetShaderiv),
    FIRSTBELL_GL(glGetString),
    FIRSTBELL_GL(glGetUniformLocation),
    FIRSTBELL_GL(glLinkProgram),
    FIRSTBELL_GL(glPixelStorei),
    FIRSTBELL_GL(glReadPixels),
    FIRSTBELL_GL(glScissor),
    FIRSTBELL_GL(glShaderBinary),
    FIRSTBELL_GL(glShaderSource),
    FIRSTBELL_GL(glTexImage2D),
    FIRSTBELL_GL(glTexParameteri),
    FIRSTBELL_GL(glTexSubImage2D),
    FIRSTBELL_GL(glUniform1i),
    FIRSTBELL_GL(glUniform4f),
    FIRSTBELL_GL(glUniformMatrix4fv),
    FIRSTBELL_GL(glUseProgram),
    FIRSTBELL_GL(glVertexAttribPointer),
    FIRSTBELL_GL(glViewport),
};
#undef FIRSTBELL_GL
}  // namespace

extern "C" void* eglGetProcAddress(const char* name) {
    if (name == nullptr) return nullptr;
    for (const GlFunction& f : GlFunctions)
        if (std::strcmp(f.name, name) == 0) return f.function;
    return nullptr;
}
