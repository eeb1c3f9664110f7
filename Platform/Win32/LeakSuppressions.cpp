// Sanitizer builds only. SDL opens a D-Bus connection with its video subsystem, and libdbus loses
// a buffer of its own there; LeakSanitizer would charge it to every program that opens a window.
// The dialogs' GTK keeps fontconfig's font tables and a few GLib records for the life of the
// process and never frees them.
//
// LeakSanitizer also follows the dynamic thread-local blocks of the libraries loaded at run time
// (the graphics driver's) through __tls_get_addr. This runtime's record of them can go wrong: in
// some processes a block is recorded at a bogus address, and the leak check at the exit crashes
// scanning it ("Tracer caught signal 11"). Those blocks are not followed: they belong to the
// driver, and what the player allocates is reached from its own objects and threads.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libfontconfig.so\n"
         "leak:libglib-2.0.so\n";
}

extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif
