/*
 * Checks the two float encodings' parameters and the conversions between integers and packed
 * floats. toFloat must round each table case down, giving the same result for a BigInt and for a
 * field element, and must refuse values below zero or above the encoding's largest value.
 * fromFloat must decode each encodable case and refuse a float with bits above the encoding's
 * width. A refusal surfaces as std::runtime_error; reportOf returns its text, which must name the
 * failed check and both compared values.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "circuit/utils/float_encoding.hpp"
#include "kestro/utils/bigint.hpp"
#include "tests/circuit_gadgets/circuit_test_support.hpp"
#include "tests/circuit_gadgets/float_cases.hpp"

namespace circuit_gadgets_test {
namespace {

// Table cases name their encoding by width. Any width other than 16 selects the 24-bit encoding.
const pelm::FloatEncoding& encoding_of(unsigned bits) {
    return bits == 16 ? pelm::Float16Encoding : pelm::Float24Encoding;
}

TEST(FloatEncoding, ParametersAndAccuracies) {
    EXPECT_EQ(pelm::Float16Encoding.numBitsExponent, 5u);
    EXPECT_EQ(pelm::Float16Encoding.numBitsMantissa, 11u);
    EXPECT_EQ(pelm::Float16Encoding.exponentBase, 10u);
    EXPECT_EQ(pelm::Float24Encoding.numBitsExponent, 5u);
    EXPECT_EQ(pelm::Float24Encoding.numBitsMantissa, 19u);
    EXPECT_EQ(pelm::Float24Encoding.exponentBase, 10u);
    EXPECT_EQ(pelm::Float16Accuracy.numerator, 995u);
    EXPECT_EQ(pelm::Float16Accuracy.denominator, 1000u);
    EXPECT_EQ(pelm::Float24Accuracy.numerator, 99998u);
    EXPECT_EQ(pelm::Float24Accuracy.denominator, 100000u);
}

TEST(ToFloat, RoundsDownToTheTableOfBothForms) {
    for (const FloatCase& c : kFloatCases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + c.value);
        const pelm::FloatEncoding& encoding = encoding_of(c.bits);
        // A negative encoded value marks a case the encoding cannot hold, so both input forms must
        // throw.
        if (c.encoded < 0) {
            kestro_test::LogCapture log;
            EXPECT_THROW(pelm::toFloat(BigInt(std::string(c.value)), encoding), std::runtime_error);
            EXPECT_THROW(pelm::toFloat(decimal(c.value), encoding), std::runtime_error);
            continue;
        }
        // The integer form and the field-element form must pack to the same float.
        EXPECT_EQ(pelm::toFloat(BigInt(std::string(c.value)), encoding), static_cast<uint32_t>(c.encoded));
        EXPECT_EQ(pelm::toFloat(decimal(c.value), encoding), static_cast<uint32_t>(c.encoded));
    }
}

// The largest Float16 value is 2047 × 10^31, with mantissa 2047 and exponent 31. One above it
// fails the upper bound, and the report shows both numbers.
TEST(ToFloat, ValuesOutsideTheEncodingAreReportedWithBothValues) {
    EXPECT_NE(
        reportOf<std::runtime_error>([] {
            pelm::toFloat(BigInt(std::string("20470000000000000000000000000000001")), pelm::Float16Encoding);
        })
            .find("FATAL Validate Failed: [value <= maxValue]\n\t20470000000000000000000000000000001 vs. "
                  "20470000000000000000000000000000000,"),
        std::string::npos);
    // A negative integer fails the lower bound, and the report shows -1 against 0.
    EXPECT_NE(reportOf<std::runtime_error>([] {
                  pelm::toFloat(BigInt(-1), pelm::Float24Encoding);
              }).find("FATAL Validate Failed: [value >= 0]\n\t-1 vs. 0,"),
              std::string::npos);
    // The field form reads the canonical integer: −1 is r − 1, far above any float.
    EXPECT_THROW(
        {
            kestro_test::LogCapture log;
            pelm::toFloat(-F(1), pelm::Float24Encoding);
        },
        std::runtime_error);
}

TEST(FromFloat, DecodesEveryFloatOfTheTable) {
    for (const FloatCase& c : kFloatCases) {
        // Cases that cannot be encoded have no float to decode. The decoded value can be lower
        // than the input because toFloat rounds down.
        if (c.encoded < 0) {
            continue;
        }
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + c.value);
        EXPECT_EQ(pelm::fromFloat(static_cast<uint32_t>(c.encoded), encoding_of(c.bits)), decimal(c.decoded));
    }
}

TEST(FromFloat, AFloatWiderThanItsEncodingIsRefused) {
    // 65535 sets all 16 bits (exponent 31, mantissa 2047), so it still decodes to the Float16
    // maximum.
    EXPECT_EQ(pelm::fromFloat(65535, pelm::Float16Encoding), decimal("20470000000000000000000000000000000"));
    // 65536 has a 17th bit, so shifting it right by the 16-bit width leaves 1 instead of 0.
    EXPECT_NE(reportOf<std::runtime_error>([] {
                  pelm::fromFloat(65536, pelm::Float16Encoding);
              }).find("FATAL Validate Failed: [uint64_t{f} >> numBits == 0u]\n\t1 vs. 0,"),
              std::string::npos);
    // The same width check holds for Float24: 1 << 24 is the first value with a bit above its 24
    // bits.
    EXPECT_THROW(
        {
            kestro_test::LogCapture log;
            pelm::fromFloat(1u << 24, pelm::Float24Encoding);
        },
        std::runtime_error);
}

}  // namespace
}  // namespace circuit_gadgets_test
