/*
 * Creates and manages an OpenGL 3.3 core context that has neither window nor surface.
 * createOffscreen checks the EGL extensions it depends on, makes the context and leaves it current
 * on the calling thread. To move it to another thread, the holder calls release() and the other
 * thread then calls makeCurrent(). Failures are logged with their reason and come back as null or
 * false.
 */
#include "engine/platform/GlContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstring>

#include "engine/log/Log.h"

namespace engine {

namespace {
// Returns null so that each check can log, report and leave in one statement; error may be null.
std::unique_ptr<GlContext> fail(std::string* error, const std::string& reason) {
    Log::error("[GlContext] " + reason);
    if (error) *error = reason;
    return nullptr;
}

// Matches whole names only. strstr alone would also find a name that is merely the beginning of a
// longer one, so a hit counts only between spaces or the ends of the list.
bool hasExtension(EGLDisplay display, const char* name) {
    const char* list = eglQueryString(display, EGL_EXTENSIONS);
    if (list == nullptr) return false;
    const size_t length = std::strlen(name);
    for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + 1, name)) {
        const bool startOk = p == list || p[-1] == ' ';
        // Reading p[length] stays inside the string: strstr matched that many characters, so the
        // next one is at worst the terminator.
        const bool endOk = p[length] == ' ' || p[length] == '\0';
        if (startOk && endOk) return true;
    }
    return false;
}

// eglGetError also clears the thread's stored error, so a second call for the same failure would
// report success.
std::string eglErrorText() {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%04X", static_cast<unsigned>(eglGetError()));
    return buffer;
}
}  // namespace

std::unique_ptr<GlContext> GlContext::createOffscreen(std::string* error) {
    // Asking without a display gives the client extensions, which tell whether the surfaceless
    // platform exists before a display is requested from it.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (clientExtensions == nullptr || std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless") == nullptr) {
        return fail(error, "EGL has no surfaceless platform (is Mesa's libegl-mesa0 installed?).");
    }
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) return fail(error, "No surfaceless EGL display: " + eglErrorText());
    EGLint major = 0, minor = 0;
    if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
        return fail(error, "EGL does not initialise: " + eglErrorText());
    }
    // Either extension allows EGL_NO_CONFIG_KHR in eglCreateContext below.
    if (!hasExtension(display, "EGL_KHR_no_config_context") && !hasExtension(display, "EGL_MESA_configless_context")) {
        return fail(error, "EGL cannot make a context without a config.");
    }
    // Needed because the context is made current with EGL_NO_SURFACE for both drawing and reading.
    if (!hasExtension(display, "EGL_KHR_surfaceless_context")) {
        return fail(error, "EGL cannot make a context current without a surface.");
    }
    // The bound API decides what eglCreateContext makes, and EGL starts out with OpenGL ES, so
    // this has to come first.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) return fail(error, "EGL has no desktop OpenGL: " + eglErrorText());
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) return fail(error, "No OpenGL 3.3 core context: " + eglErrorText());
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE) {
        eglDestroyContext(display, context);
        return fail(error, "The offscreen context cannot be made current: " + eglErrorText());
    }
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<GlContext> result(new GlContext());
    result->_display = display;
    result->_context = context;
    Log::info("[GlContext] Offscreen " + result->description());
    return result;
}

GlContext::~GlContext() {
    if (_context == nullptr) return;
    // Unbinding touches only the calling thread, and only when this context is the current one
    // there, so another context in use is left alone.
    if (eglGetCurrentContext() == static_cast<EGLContext>(_context)) {
        eglMakeCurrent(static_cast<EGLDisplay>(_display), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    // The display is shared by every context of the process, so it is not terminated here.
    eglDestroyContext(static_cast<EGLDisplay>(_display), static_cast<EGLContext>(_context));
}

// Fails while the context is still current on another thread; that thread has to call release()
// first.
bool GlContext::makeCurrent() {
    if (eglMakeCurrent(static_cast<EGLDisplay>(_display), EGL_NO_SURFACE, EGL_NO_SURFACE,
                       static_cast<EGLContext>(_context)) != EGL_TRUE) {
        Log::error("[GlContext] Cannot make the offscreen context current: " + eglErrorText());
        return false;
    }
    return true;
}

void GlContext::release() {
    if (eglGetCurrentContext() == static_cast<EGLContext>(_context))
        eglMakeCurrent(static_cast<EGLDisplay>(_display), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// glGetString needs a current context on this thread; a null answer is shown as "?".
std::string GlContext::description() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string("OpenGL ") + (version ? version : "?") + ", " + (renderer ? renderer : "?");
}

}  // namespace engine
