// How the process keeps the memory it frees.
//
// Texts laid out again, items rebuilt and video frames captured allocate and free blocks of
// hundreds of kilobytes, often every frame. By default the C library maps such blocks from the
// system one by one and gives the pages back when they are freed (and trims the heap's free end as
// soon as it grows), so the next block of the same size faults every one of its pages in again;
// on a virtual machine those faults cost more than the work done in the block. The player keeps
// the memory instead: blocks below 32 MB come from the heap, and the heap keeps up to 64 MB free at
// its end for the next ones. Set before main, in every program linked with Core.
#include <malloc.h>

namespace {

struct MEMORY_POLICY {
    MEMORY_POLICY()
    {
#ifdef __GLIBC__
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    }
};

const MEMORY_POLICY memoryPolicy;

} // namespace
