// Little-endian fields of a file's bytes in memory. The readers treat a file
// as if it were read into a zeroed buffer: a field that the end of the file
// cuts keeps the bytes that are there and reads the missing ones as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace file_fields {

inline uint8_t ByteAt(const uint8_t* data, size_t size, size_t offset) { return offset < size ? data[offset] : 0; }

inline uint32_t UnsignedAt(const uint8_t* data, size_t size, size_t offset, size_t bytes) {
  uint32_t v = 0;
  for (size_t k = 0; k < bytes; ++k) v |= static_cast<uint32_t>(ByteAt(data, size, offset + k)) << (8 * k);
  return v;
}

inline int32_t Int32At(const uint8_t* data, size_t size, size_t offset) {
  return static_cast<int32_t>(UnsignedAt(data, size, offset, 4));
}

inline int16_t Int16At(const uint8_t* data, size_t size, size_t offset) {
  return static_cast<int16_t>(UnsignedAt(data, size, offset, 2));
}

inline uint8_t ByteAt(const std::vector<uint8_t>& b, size_t offset) { return ByteAt(b.data(), b.size(), offset); }
inline int32_t Int32At(const std::vector<uint8_t>& b, size_t offset) { return Int32At(b.data(), b.size(), offset); }
inline int16_t Int16At(const std::vector<uint8_t>& b, size_t offset) { return Int16At(b.data(), b.size(), offset); }

}  // namespace file_fields
