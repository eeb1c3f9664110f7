// The whole life of the player on its one GUI thread: start-up, the message loop and the
// shutdown in their fixed order.
#pragma once

// Returns 0 after an orderly shutdown and 3 when a fatal error ended the program.
int RunProgram(int argc, const char* const* argv);
