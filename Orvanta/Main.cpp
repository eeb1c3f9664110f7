#include "Orvanta/Program.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv)
{
    const int status = RunProgram(argc, argv);
#if defined(__SANITIZE_ADDRESS__)
    // Sanitizer builds: the leak check runs here, with the graphics driver's threads at rest, not
    // while the exit winds them down (a thread caught halfway makes the check crash now and then).
    __lsan_do_leak_check();
#endif
    return status;
}
