// Linked into the programs of sanitizer builds only. The system's GL, EGL and
// audio drivers keep a few allocations until exit; they are not ours to free.
// (The slow unwinder is not used: inside the GL driver's JIT it re-enters the
// unwinder's own lock through malloc and hangs. The graphics device keeps the
// driver modules loaded, so their allocations stay reachable at exit.)

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libSDL2\n"
         "leak:libEGL\n"
         "leak:libGLX\n"
         "leak:libGL.so\n"
         "leak:libgallium\n"
         "leak:_dri.so\n"
         "leak:libLLVM\n"
         "leak:libopenal\n"
         "leak:libfontconfig\n"
         "leak:libdbus\n";
}
