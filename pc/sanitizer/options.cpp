// The sanitizers' defaults in the checking build: an error ends the program
// with SIGABRT after its report, so that no caller mistakes it for one of the
// tools' own exit codes. ASAN_OPTIONS and UBSAN_OPTIONS still override them.
extern "C" const char* __asan_default_options() { return "abort_on_error=1"; }
extern "C" const char* __ubsan_default_options() { return "abort_on_error=1:print_stacktrace=1"; }
