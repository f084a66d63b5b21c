/*
 * Converts between integers and the short decimal floats of FloatEncoding. toFloat bounds the
 * value by maxMantissa × base^maxExponent, raises the exponent until base^exponent × maxMantissa
 * reaches the value, then divides down. fromFloat splits the bits and multiplies back in the
 * field.
 */
#include "circuit/utils/float_encoding.hpp"

#include "circuit/utils/field_report.hpp"
#include "kestro/utils/failure.hpp"

namespace pelm {

uint32_t toFloat(BigInt value, const FloatEncoding& encoding) {
    const long long base = encoding.exponentBase;
    const long long maxExponent = (1LL << encoding.numBitsExponent) - 1;
    BigInt maxPower = 1;
    for (long long i = 0; i < maxExponent; ++i) {
        maxPower *= base;
    }
    const long long maxMantissa = (1LL << encoding.numBitsMantissa) - 1;
    const BigInt maxValue = maxPower * maxMantissa;
    VALIDATE_OP(value, <=, maxValue);
    VALIDATE_OP(value, >=, 0);

    // Example, Float16 (maxMantissa 2047): 123456 needs exponent 2, since 10 × 2047 < 123456 ≤ 100
    // × 2047. The mantissa is 123456 / 100 = 1234, and the result is (2 << 11) + 1234 = 5330.
    BigInt r = value / maxMantissa;
    BigInt multiplier = 1;
    long long exponent = 0;
    while (r >= base || multiplier * maxMantissa < value) {
        r = r / base;
        exponent += 1;
        multiplier *= base;
    }
    const BigInt mantissa = value / multiplier;
    VALIDATE_OP(exponent, <=, maxExponent);
    VALIDATE_OP(mantissa, <=, maxMantissa);
    return static_cast<uint32_t>((exponent << encoding.numBitsMantissa) + mantissa.to_long());
}

uint32_t toFloat(FieldT value, const FloatEncoding& encoding) {
    return toFloat(BigInt(decimalText(value)), encoding);
}

FieldT fromFloat(uint32_t f, const FloatEncoding& encoding) {
    const uint64_t numBits = uint64_t{encoding.numBitsExponent} + encoding.numBitsMantissa;
    VALIDATE_OP(uint64_t{f} >> numBits, ==, 0u);
    const uint32_t exponent = f >> encoding.numBitsMantissa;
    // The low numBitsMantissa bits are the mantissa: 5330 & 2047 = 1234 and 5330 >> 11 = 2, so the
    // value is 1234 × 10^2 = 123400, the rounded-down amount.
    FieldT value(static_cast<long>(f & ((uint32_t{1} << encoding.numBitsMantissa) - 1)));
    const FieldT base(static_cast<long>(encoding.exponentBase));
    for (uint32_t i = 0; i < exponent; ++i) {
        value *= base;
    }
    return value;
}

}  // namespace pelm
