// The virtual file system: the root over the package and the disk, the streams, the package,
// output streams and path canonification.
#pragma once

#include "vfs/CanonifyPath.h"
#include "vfs/Root.h"
#include "vfs/Streams.h"
#include "vfs/SyncOStream.h"
#include "vfs/ZipIStream.h"
