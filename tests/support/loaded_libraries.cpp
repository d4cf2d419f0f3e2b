/*
 * Reopens each named object in the dynamic linker's list just to pin it.
 */
#include <dlfcn.h>
#include <link.h>

#include <cstddef>

#include "tests/support/loaded_libraries.h"

namespace {

int keepLoaded(dl_phdr_info* info, std::size_t, void*) {
  // The main program is listed with an empty name.
  if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
    // A library already loaded gains RTLD_NODELETE.
    dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  }
  // Nonzero would end the walk here.
  return 0;
}

}  // namespace

void keepLoadedLibraries() { dl_iterate_phdr(keepLoaded, nullptr); }
