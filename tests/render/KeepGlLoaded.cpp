// The software GL stack under the sanitizers, and the test process's sound.
//
// Mesa's driver modules keep a few allocations until the process ends. SDL unloads the GL libraries
// when its video subsystem stops, and the modules go with them, so those allocations would reach the
// leak checker with no module name. Keeping the modules loaded for the life of the test process keeps
// their names, and the suppressions below name them.

#include <dlfcn.h>

#include <cstdlib>
#include <initializer_list>

namespace {

const bool prepared = [] {
    for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLX_mesa.so.0", "libGL.so.1",
                            "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
        // A library that is not there is simply not kept.
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
    // No sound device is needed or wanted here.
    setenv("ALSOFT_DRIVERS", "null", 0);
    return true;
}();

} // namespace

// Read by the leak checker (when there is one) at exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:libglapi\n"
           "leak:libdrm\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libfontconfig\n"
           "leak:libdbus\n";
}
