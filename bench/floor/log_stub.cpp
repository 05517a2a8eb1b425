// The log compiled out, for an A/B of the switched-off log: preloaded
// (LD_PRELOAD) into the harness's JVM, these empty functions take the place of
// the library's own, which the library calls through its PLT. Whatever the
// native with the real, switched-off log costs beyond the native with these
// is what the switched-off log costs.
extern "C" {

__attribute__((visibility("default"))) void Orvane_log(const char *, ...) noexcept {}
__attribute__((visibility("default"))) void Orvane_log_entry(const char *) noexcept {}
__attribute__((visibility("default"))) void Orvane_log_exit(const char *) noexcept {}

}  // extern "C"
