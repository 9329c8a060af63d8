#include "platform/StandardStreams.h"

#include <cstdio>
#include <io.h>

// A program without a console starts with the C library's descriptors 0 to 2
// unassigned, and the next file it opens would take one of them.
bool openMissingStandardStreams()
{
    struct Stream {
        FILE *file;
        const char *mode;
    };
    const Stream streams[] = {{stdin, "r"}, {stdout, "w"}, {stderr, "w"}};
    bool ok = true;
    for (const Stream &stream : streams) {
        const int fd = _fileno(stream.file);
        if (fd >= 0 && _get_osfhandle(fd) != -1 && _get_osfhandle(fd) != -2)
            continue;
        ok = std::freopen("NUL", stream.mode, stream.file) != nullptr && ok;
    }
    return ok;
}
