// CORE::FLAG_SCOPE: holds a flag up for the length of a scope, whatever ends it (a return, an
// exception). Guards a walk or a check against being entered again from inside itself.
//
//   if (bChecking) return;
//   const CORE::FLAG_SCOPE checking(bChecking);
#pragma once

namespace CORE {

class FLAG_SCOPE {
public:
    explicit FLAG_SCOPE(bool& flag) : flag(flag) { flag = true; }
    ~FLAG_SCOPE() { flag = false; }
    FLAG_SCOPE(const FLAG_SCOPE&) = delete;
    FLAG_SCOPE& operator=(const FLAG_SCOPE&) = delete;

private:
    bool& flag;
};

} // namespace CORE
