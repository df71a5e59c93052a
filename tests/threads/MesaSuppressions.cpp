// Under ThreadSanitizer, what Mesa's own threads do is not instrumented, and its driver creates and
// destroys its fences' locks in ways the sanitizer sees only through its interceptors: it reports races
// between Mesa's threads inside Mesa's libraries, and lock orders inside the LLVM that compiles its
// shaders, that no code of ours takes part in. Those libraries' own calls are left unwatched (the
// driver: swrast_dri.so, libgallium-*.so in newer Mesa; libLLVM), and so is the lock by which that
// JIT registers its new code's unwinding tables with libgcc (the sanitizer misses its release and
// then sees it locked twice, and every later lock taken "under" it). Every access and lock of ours, on any thread, is still
// checked. Unused outside ThreadSanitizer builds.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:swrast_dri.so\n"
         "called_from_lib:libgallium\n"
         "called_from_lib:libLLVM\n"
         "deadlock:__register_frame_info_bases\n"
         "mutex:__register_frame_info_bases\n";
}
