// Signed 128-bit integers, for exact products of 64-bit values on every
// compiler (MSVC has no built-in one): the few operations a time map needs.
#pragma once

#include <cstdint>
#include <limits>

namespace braidwell {

// Two's complement in two 64-bit halves; sums, differences and products wrap
// modulo 2^128 as the built-in types of that width do.
class Int128 {
 public:
  constexpr Int128() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): as a built-in integer widens.
  constexpr Int128(std::int64_t value)
      : high_(value < 0 ? ~std::uint64_t{0} : 0), low_(static_cast<std::uint64_t>(value)) {}

  friend constexpr Int128 operator+(Int128 a, Int128 b) {
    const std::uint64_t low = a.low_ + b.low_;
    return Int128(a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low);
  }
  friend constexpr Int128 operator-(Int128 a) { return Int128(~a.high_, ~a.low_) + Int128(1); }
  friend constexpr Int128 operator-(Int128 a, Int128 b) { return a + -b; }
  friend constexpr Int128 operator*(Int128 a, Int128 b) {
    Int128 product = WideProduct(a.low_, b.low_);
    product.high_ += a.high_ * b.low_ + a.low_ * b.high_;
    return product;
  }
  friend constexpr bool operator==(Int128 a, Int128 b) = default;
  friend constexpr bool operator<(Int128 a, Int128 b) {
    if (a.high_ != b.high_) {
      return static_cast<std::int64_t>(a.high_) < static_cast<std::int64_t>(b.high_);
    }
    return a.low_ < b.low_;
  }
  [[nodiscard]] constexpr bool negative() const { return (high_ >> 63) != 0; }

  // The largest whole number at most a / b, for b above 0.
  [[nodiscard]] friend constexpr Int128 FloorDivide(Int128 a, Int128 b) {
    // Almost every time a map divides fits 64 bits, where the processor divides.
    if (a.FitsInt64() && b.FitsInt64()) {
      const auto num = static_cast<std::int64_t>(a.low_);
      const auto den = static_cast<std::int64_t>(b.low_);
      const std::int64_t quotient = num / den;
      return quotient - (num % den != 0 && num < 0 ? 1 : 0);
    }
    const bool below = a.negative();
    const Int128 magnitude = below ? -a : a;
    Int128 quotient;
    Int128 remainder;
    for (int bit = 127; bit >= 0; --bit) {
      remainder = remainder.Doubled();
      remainder.low_ |= magnitude.Bit(bit);
      quotient = quotient.Doubled();
      if (!(remainder < b)) {
        remainder = remainder - b;
        quotient.low_ |= 1;
      }
    }
    if (!below) return quotient;
    return remainder == Int128() ? -quotient : -(quotient + Int128(1));
  }

  // The value, or the nearest end of std::int64_t's range when it lies outside.
  [[nodiscard]] constexpr std::int64_t ClampedToInt64() const {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    if (Int128(kMax) < *this) return kMax;
    if (*this < Int128(kMin)) return kMin;
    return static_cast<std::int64_t>(low_);
  }

 private:
  constexpr Int128(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

  // The full product of two unsigned 64-bit values, from their 32-bit halves.
  static constexpr Int128 WideProduct(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kHalf = 0xFFFFFFFF;
    const std::uint64_t low_low = (a & kHalf) * (b & kHalf);
    const std::uint64_t high_low = (a >> 32) * (b & kHalf);
    const std::uint64_t low_high = (a & kHalf) * (b >> 32);
    const std::uint64_t high_high = (a >> 32) * (b >> 32);
    const std::uint64_t middle = (low_low >> 32) + (high_low & kHalf) + (low_high & kHalf);
    return Int128(high_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32),
                  (middle << 32) | (low_low & kHalf));
  }
  [[nodiscard]] constexpr bool FitsInt64() const {
    return high_ == (static_cast<std::int64_t>(low_) < 0 ? ~std::uint64_t{0} : 0);
  }
  [[nodiscard]] constexpr Int128 Doubled() const {
    return Int128((high_ << 1) | (low_ >> 63), low_ << 1);
  }
  [[nodiscard]] constexpr std::uint64_t Bit(int bit) const {
    return bit >= 64 ? (high_ >> (bit - 64)) & 1 : (low_ >> bit) & 1;
  }

  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

}  // namespace braidwell
