#include "support/SystemLibraries.h"

#include <dlfcn.h>
#include <link.h>

namespace zxtest {

void KeepSystemLibrariesLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // The executable itself has no name; everything else is a shared library.
            if (info->dlpi_name && *info->dlpi_name)
                (void)dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

} // namespace zxtest
