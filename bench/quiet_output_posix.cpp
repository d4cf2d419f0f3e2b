/*
 * Swaps the descriptor under a stream for /dev/null and back, the saved duplicate passing between
 * the two calls.
 */
#include <fcntl.h>
#include <unistd.h>

#include "bench/quiet_output.h"

int silenceOutput(std::FILE* stream) {
  std::fflush(stream);
  const int descriptor = fileno(stream);
  const int saved = dup(descriptor);
  const int nowhere = open("/dev/null", O_WRONLY);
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
  // Text still buffered must leave while the descriptor points at /dev/null, or it would appear
  // after the restore.
  std::fflush(stream);
  dup2(saved, fileno(stream));
  close(saved);
}
