// How the fuzzers that take several texts read them from one input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// The input split at its first count - 1 bytes 0xFF into count fields; the
// last takes the rest, 0xFF bytes included, and missing ones are empty.
inline std::vector<std::string> Fields(const uint8_t* data, size_t size, size_t count) {
  std::vector<std::string> f(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF && f.size() < count)
      f.emplace_back();
    else
      f.back().push_back(static_cast<char>(data[i]));
  }
  f.resize(count);
  return f;
}

}  // namespace fuzz
