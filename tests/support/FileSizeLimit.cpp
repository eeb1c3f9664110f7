/*
 * Lowers only the soft file-size limit for the scope, keeping the hard one. SIGXFSZ is ignored
 * before the limit drops, so a write past it fails instead of ending the process. The destructor
 * restores the limit first, then the signal action.
 */
#include "support/FileSizeLimit.h"

namespace TESTS {

FILE_SIZE_LIMIT::FILE_SIZE_LIMIT(uint64_t bytes)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previousAction);
    getrlimit(RLIMIT_FSIZE, &previousLimit);
    rlimit limit = previousLimit;
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FILE_SIZE_LIMIT::~FILE_SIZE_LIMIT()
{
    setrlimit(RLIMIT_FSIZE, &previousLimit);
    sigaction(SIGXFSZ, &previousAction, nullptr);
}

} // namespace TESTS
