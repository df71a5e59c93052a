// Under AddressSanitizer, the leak check at exit stops every thread and walks the dynamic TLS that the
// sanitizer followed through __tls_get_addr; with Mesa's driver threads about, that walk now and then
// crashes the checker itself ("Tracer caught signal 11"), failing a test that passed. Not following
// __tls_get_addr keeps the check working for this program. Unused outside sanitizer builds.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
