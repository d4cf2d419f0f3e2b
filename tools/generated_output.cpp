/*
 * Writes a generator's finished text to standard output or one named file and turns the outcome
 * into an exit status.
 */
#include "tools/generated_output.h"

#include <cstdio>

namespace {

bool write(const std::string& text, std::FILE* file) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

}  // namespace

int writeGeneratedText(const std::string& text, int argc, char** argv, const char* usage) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s\n", usage);
    return 2;
  }
  if (argc == 1) {
    return write(text, stdout) && std::fflush(stdout) == 0 ? 0 : 1;
  }
  // Binary mode keeps Windows from writing each \n as \r\n.
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "error: cannot write %s\n", argv[1]);
    return 1;
  }
  const bool written = write(text, file);
  // Buffered bytes may leave only here, so closing can fail after a full write.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::fprintf(stderr, "error: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
