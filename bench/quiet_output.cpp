#include "bench/quiet_output.h"

#include <fcntl.h>
#include <unistd.h>

// Windows' C runtime has the same descriptor calls under the same names;
// only the device that discards what is written has another name there,
// which the build gives.
int silenceOutput(std::FILE* stream) {
  std::fflush(stream);
  const int descriptor = fileno(stream);
  const int saved = dup(descriptor);
  const int nowhere = open(WIRE_ORBIT_NULL_DEVICE, O_WRONLY);
  if (saved < 0 || nowhere < 0 || dup2(nowhere, descriptor) < 0) {
    if (saved >= 0) {
      close(saved);
    }
    if (nowhere >= 0) {
      close(nowhere);
    }
    return -1;
  }
  close(nowhere);
  return saved;
}

void restoreOutput(std::FILE* stream, int saved) {
  if (saved < 0) {
    return;
  }
  std::fflush(stream);
  dup2(saved, fileno(stream));
  close(saved);
}
