// The socket library's wake-up singleton (priority -1000): started with the program, cleaned
// up when the singletons calm down.
#pragma once

class WSA_CLEAN {
public:
    WSA_CLEAN();
    ~WSA_CLEAN();
};
