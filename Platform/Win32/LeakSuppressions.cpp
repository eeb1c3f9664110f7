// Sanitizer builds only. SDL opens a D-Bus connection with its video subsystem, and libdbus loses
// a buffer of its own there; LeakSanitizer would charge it to every program that opens a window.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif
