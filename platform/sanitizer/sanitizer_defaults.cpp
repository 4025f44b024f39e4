// Linked into the programs of sanitizer builds only. The system's GL, EGL and
// audio drivers keep a few allocations until exit; they are not ours to free.
// Their stacks are only visible with the slow unwinder (the drivers are built
// without frame pointers).
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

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
