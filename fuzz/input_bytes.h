// InputBytes: a fuzz input read front to back as small numbers, doubles and flags.
//
// Once the bytes run out every read answers 0, so a short input is still a whole, valid
// request. The doubles include the awkward ones (NaN, infinities, signed zero, subnormals,
// the largest and smallest finite values) far more often than uniform bits would.
//
//   InputBytes in(data, size);
//   const int width = 1 + in.Below(64);          // 1 to 64
//   const double origin = in.AnyDouble();       // NaN, inf, -0.0, 1e308, ... or raw bits
#pragma once

#include <cstddef>
#include <cstdint>

namespace atlas::fuzz {

class InputBytes {
 public:
  InputBytes(const std::uint8_t* bytes, std::size_t count) : data(bytes), size(count) {}

  bool Empty() const { return offset >= size; }
  std::size_t Remaining() const { return Empty() ? 0 : size - offset; }

  std::uint8_t Byte();
  // 0 to limit - 1 from one byte (limit 1 to 256).
  int Below(int limit);
  std::uint32_t U32();
  std::uint64_t U64();
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  // A double chosen by one byte: mostly a special value, sometimes raw bits, sometimes a small
  // number of sixteenths.
  double AnyDouble();

 private:
  const std::uint8_t* data;
  std::size_t size;
  std::size_t offset = 0;
};

}  // namespace atlas::fuzz
