#ifndef CIRCUIT_UTILS_FLOAT_ENCODING_HPP_
#define CIRCUIT_UTILS_FLOAT_ENCODING_HPP_

#include <cstdint>

#include "circuit/gadgets/math/accuracy.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "kestro/utils/bigint.hpp"

namespace pelm {

/// A short decimal float: the unsigned integer F = (exponent << numBitsMantissa) + mantissa stands for
/// mantissa × exponentBase^exponent. As bits, least significant first, the mantissa comes first, then
/// the exponent.
struct FloatEncoding {
    uint32_t numBitsExponent;
    uint32_t numBitsMantissa;
    uint32_t exponentBase;
};

/// Fees: 16 bits, largest value 2047 × 10^31.
inline constexpr FloatEncoding Float16Encoding{5, 11, 10};
/// Transfer amounts: 24 bits, largest value 524287 × 10^31.
inline constexpr FloatEncoding Float24Encoding{5, 19, 10};

/// How far a fee may be rounded down: 0.5 %.
inline constexpr Accuracy Float16Accuracy{995, 1000};
/// How far an amount may be rounded down: 0.002 %.
inline constexpr Accuracy Float24Accuracy{99998, 100000};

/// The float of `encoding` closest to `value` from below: the smallest exponent whose largest mantissa
/// reaches the value, and the value divided by base^exponent, rounded down. A value above the largest
/// float (or below zero) fails with a "Validate Failed" report (std::runtime_error) naming both values in
/// decimal. Every 96-bit amount fits both encodings. Pure.
uint32_t toFloat(BigInt value, const FloatEncoding& encoding);

/// toFloat of the canonical integer of `value`.
uint32_t toFloat(FieldT value, const FloatEncoding& encoding);

/// The value mantissa × base^exponent that the float `f` stands for, as FloatGadget decodes it. An `f` of
/// more than numBitsExponent + numBitsMantissa bits fails with a "Validate Failed" report
/// (std::runtime_error). Pure.
FieldT fromFloat(uint32_t f, const FloatEncoding& encoding);

}  // namespace pelm

#endif  // CIRCUIT_UTILS_FLOAT_ENCODING_HPP_
