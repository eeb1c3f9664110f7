// Sanitizer builds only. SDL opens a D-Bus connection with its video subsystem, and libdbus loses
// a buffer of its own there; LeakSanitizer would charge it to every program that opens a window.
// The dialogs' GTK keeps fontconfig's font tables and a few GLib records for the life of the
// process and never frees them.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libfontconfig.so\n"
         "leak:libglib-2.0.so\n";
}
#endif
