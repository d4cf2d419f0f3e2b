#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "glext/extension_query.h"
#include "tests/glext/fake_gl_driver.h"
#include "tests/glext/whole_word.h"

// The input's first line is a name to ask for and the rest is what a driver
// might report as its extension string. That name and the one the program
// asks for are looked up, and each answer must agree with a plain split of
// the string into its words.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = input.find('\n');
  const std::string name = lineEnd == std::string::npos ? std::string() : input.substr(0, lineEnd);
  const std::string extensions = lineEnd == std::string::npos ? input : input.substr(lineEnd + 1);

  fake_gl::driver().extensions = extensions.c_str();
  // Both as C strings, which end at the first NUL.
  for (const std::string& wanted : {std::string(name.c_str()), std::string("GL_ARB_vertex_buffer_object")}) {
    if (isExtensionSupported(wanted.c_str()) != isWholeWordOf(extensions.c_str(), wanted)) {
      std::abort();
    }
  }
  return 0;
}
