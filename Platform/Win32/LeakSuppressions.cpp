// Sanitizer builds only. SDL opens a D-Bus connection with its video subsystem, and libdbus loses
// a buffer of its own there; LeakSanitizer would charge it to every program that opens a window.
// GTK and the libraries below it (GLib's type system, fontconfig, Pango's font caches, the
// accessibility bridge) keep what they set up for the life of the process and never free it.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libfontconfig.so\n"
         "leak:libpango\n"
         "leak:libharfbuzz.so\n"
         "leak:libatk\n"
         "leak:libgdk_pixbuf-2.0.so\n";
}
#endif
