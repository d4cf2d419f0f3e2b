#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

// When GLUT closes its display at exit, Mesa unloads its driver before the
// leak check runs. The driver's own allocations then belong to no module,
// so no suppression can name them. After the last test, every library the
// process has loaded is marked to stay until the process ends.

namespace {

int keepLoaded(dl_phdr_info* info, std::size_t, void*) {
  if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
    // A library already loaded gains RTLD_NODELETE; nothing new is loaded.
    dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  }
  return 0;
}

class KeepLibrariesLoaded : public ::testing::Environment {
 public:
  void TearDown() override { dl_iterate_phdr(keepLoaded, nullptr); }
};

const ::testing::Environment* const kKeepLibrariesLoaded =
    ::testing::AddGlobalTestEnvironment(new KeepLibrariesLoaded);

}  // namespace
