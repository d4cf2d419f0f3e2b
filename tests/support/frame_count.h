#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// The test's side of the frame counter (frame_counter.cpp): a file of its
// own, mapped shared, which the program's preloaded counter adds to at every
// frame. setting() is what the program's environment needs besides the
// preload.
class FrameCount {
 public:
  FrameCount() : path_(::testing::TempDir() + "wire-orbit-frames-XXXXXX") {
    const int file = mkstemp(path_.data());
    if (file < 0) {
      path_.clear();
      return;
    }
    if (ftruncate(file, sizeof(std::uint64_t)) == 0) {
      void* counter = mmap(nullptr, sizeof(std::uint64_t), PROT_READ, MAP_SHARED, file, 0);
      counter_ = counter == MAP_FAILED ? nullptr : static_cast<const std::uint64_t*>(counter);
    }
    close(file);
  }
  ~FrameCount() {
    if (counter_ != nullptr) {
      munmap(const_cast<std::uint64_t*>(counter_), sizeof(std::uint64_t));
    }
    if (!path_.empty()) {
      unlink(path_.c_str());
    }
  }
  FrameCount(const FrameCount&) = delete;
  FrameCount& operator=(const FrameCount&) = delete;

  bool ok() const { return counter_ != nullptr; }
  std::string setting() const { return "WIRE_ORBIT_FRAME_COUNTER=" + path_; }
  // The frames shown so far.
  std::uint64_t frames() const { return counter_ == nullptr ? 0 : __atomic_load_n(counter_, __ATOMIC_RELAXED); }

 private:
  std::string path_;
  const std::uint64_t* counter_ = nullptr;
};
