// Makes writes past a size fail, as on a full disk: for a scope, files of this process cannot
// grow past `bytes` (RLIMIT_FSIZE; a write that would is cut short, then fails with EFBIG) and
// SIGXFSZ, which would end the process, is ignored. Everything the process writes meanwhile is
// limited, so keep the scope to the writes under test.
//
//   TESTS::FILE_SIZE_LIMIT limit(64 * 1024);
//   ... writes past 64 KiB fail ...
#pragma once

#include <csignal>
#include <cstdint>
#include <sys/resource.h>

namespace TESTS {

class FILE_SIZE_LIMIT {
public:
    explicit FILE_SIZE_LIMIT(uint64_t bytes);
    ~FILE_SIZE_LIMIT();
    FILE_SIZE_LIMIT(const FILE_SIZE_LIMIT&) = delete;
    FILE_SIZE_LIMIT& operator=(const FILE_SIZE_LIMIT&) = delete;

private:
    rlimit previousLimit{};
    struct sigaction previousAction {};
};

} // namespace TESTS
