// Opens arbitrary bytes as a container and reads every entry, by index and by name.

#include "container/QVFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = memfd_create("qv-fuzz-container", MFD_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    {
        qv::TQVFile file;
        // Small bounds keep each run fast; the bound logic is what is under test.
        file.SetMaxEntrySize(4 << 20);
        file.SetMaxDirectorySize(4 << 20);
        if (file.Open("/proc/self/fd/" + std::to_string(fd), 0)) {
            for (int i = 0; i < file.EntryCount() && i < 4096; ++i) {
                const std::string name = file.EntryName(i);
                file.ReadEntry(name);
                file.EntryTextByName(name);
                file.EntryExists(name + "x");
            }
        }
    }
    close(fd);
    return 0;
}
