/*
 * Checks the binary stream format of alt_bn128 G1 and G2 points, point vectors and ate pairing
 * precomputations against golden bytes, round trips and damaged input. Values go out through
 * written, which renders operator<< into a string. They come back through read_back or through an
 * istream over UnseekableBuffer. Every malformed record must raise std::runtime_error, and where a
 * test checks it, the target must keep its value from before the read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "libff/algebra/curves/alt_bn128/alt_bn128_g1.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_g2.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_pairing.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_precomp.hpp"
#include "tests/alt_bn128/alt_bn128_test_support.hpp"

namespace {

using libff::alt_bn128_ate_ell_coeffs;
using libff::alt_bn128_ate_G1_precomp;
using libff::alt_bn128_ate_G2_precomp;
using libff::alt_bn128_Fq;
using libff::alt_bn128_Fq2;
using libff::alt_bn128_G1;
using libff::alt_bn128_G2;

// Montgomery forms R mod q, 2R mod q and the modulus q itself, 32 little-endian bytes each.
const char* const kOneBytes = "9d0d8fc58d435dd33d0bc7f528eb780a2c4679786fa36e662fdf079ac1770a0e";
const char* const kTwoBytes = "3a1b1e8b1b87baa67b168eeb51d6f114588cf2f0de46ddcc5ebe0f3483ef141c";
const char* const kModulusBytes = "47fd7cd8168c203c8dca7168916a81975d588181b64550b829a031e1724e6430";

// Turns each pair of hex digits into one byte, in order. A trailing odd digit is dropped because
// the loop needs two characters, and a pair that is not hex makes std::stoi throw.
std::string from_hex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

template <typename T>
std::string written(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Reads into a default-constructed T and returns it without looking at the stream state, so a bad
// record shows up here only if operator>> throws.
template <typename T>
T read_back(const std::string& bytes) {
    std::istringstream in(bytes);
    T value;
    in >> value;
    return value;
}

// A stream buffer that hands out its bytes but cannot seek, as a pipe would.
class UnseekableBuffer : public std::streambuf {
  public:
    // The whole string is the get area from the start. The default seekoff and seekpos of
    // std::streambuf report failure, which is what makes the stream unseekable. The pointers point
    // into bytes_, so the buffer must outlive any stream reading from it.
    explicit UnseekableBuffer(std::string bytes) : bytes_(std::move(bytes)) {
        setg(&bytes_[0], &bytes_[0], &bytes_[0] + bytes_.size());
    }

  private:
    std::string bytes_;
};

TEST(AltBn128PointStreams, GoldenBytesOfZeroAndGenerator) {
    // Zero is flag '1', then X as 32 zero bytes, then Y as the bytes of one.
    const std::string zero_bytes = "1" + std::string(32, '\0') + from_hex(kOneBytes);
    EXPECT_EQ(written(alt_bn128_G1::zero()), zero_bytes);
    EXPECT_TRUE(read_back<alt_bn128_G1>(zero_bytes).is_zero());

    const std::string generator_bytes = "0" + from_hex(kOneBytes) + from_hex(kTwoBytes);
    // Jacobian (4, 16, 2) is the affine point (4/2², 16/2³) = (1, 2), so writing must normalize it
    // to the same bytes as the generator.
    const alt_bn128_G1 scaled_generator(alt_bn128_Fq(4), alt_bn128_Fq(16), alt_bn128_Fq(2));
    EXPECT_EQ(written(scaled_generator), generator_bytes);
    const alt_bn128_G1 read = read_back<alt_bn128_G1>(generator_bytes);
    EXPECT_EQ(read.X, alt_bn128_Fq(1));
    EXPECT_EQ(read.Y, alt_bn128_Fq(2));
    EXPECT_EQ(read.Z, alt_bn128_Fq::one());

    // In G2 each coordinate is two Fq values: X is 64 zero bytes and Y is (one, zero).
    EXPECT_EQ(written(alt_bn128_G2::zero()),
              "1" + std::string(64, '\0') + from_hex(kOneBytes) + std::string(32, '\0'));
    // One flag byte plus four 32-byte Fq values gives 129.
    EXPECT_EQ(written(alt_bn128_G2::one()).size(), 129u);
}

TEST(AltBn128PointStreams, RoundTripsGiveSpecialFormAndTheSamePoint) {
    // p = 2·G + G; after the round trip it must compare equal to p and have Z equal to one.
    const alt_bn128_G1 p = alt_bn128_G1::one().dbl() + alt_bn128_G1::one();
    const alt_bn128_G1 p_read = read_back<alt_bn128_G1>(written(p));
    EXPECT_EQ(p_read, p);
    EXPECT_EQ(p_read.Z, alt_bn128_Fq::one());

    const alt_bn128_G2 q = alt_bn128_G2::one().dbl() + alt_bn128_G2::one();
    const alt_bn128_G2 q_read = read_back<alt_bn128_G2>(written(q));
    EXPECT_EQ(q_read, q);
    EXPECT_EQ(q_read.Z, alt_bn128_Fq2::one());
    EXPECT_TRUE(read_back<alt_bn128_G2>(written(alt_bn128_G2::zero())).is_zero());

    const std::vector<alt_bn128_G1> points{p, alt_bn128_G1::zero(), alt_bn128_G1::one()};
    const std::string bytes = written(points);
    // A vector is its decimal size, a newline, then the 65-byte records (1 flag byte and two
    // 32-byte coordinates) with nothing between them.
    EXPECT_EQ(bytes.substr(0, 2), "3\n");
    EXPECT_EQ(bytes.size(), 2 + 3 * 65u);
    // The target starts with one element, so the equality below shows that reading replaces the
    // contents instead of appending.
    std::vector<alt_bn128_G1> read_points{alt_bn128_G1::one()};
    std::istringstream in(bytes);
    in >> read_points;
    EXPECT_EQ(read_points, points);

    EXPECT_EQ(written(std::vector<alt_bn128_G1>()), "0\n");
    EXPECT_TRUE(read_back<std::vector<alt_bn128_G1>>("0\n").empty());

    // white space before a flag is skipped
    EXPECT_EQ(read_back<alt_bn128_G1>(" \n" + written(p)), p);
}

TEST(AltBn128PointStreams, CorruptedRecordsThrowAndLeaveTheTargetAlone) {
    // A G1 record is 65 bytes: the flag at offset 0, X at 1 to 32 and Y at 33 to 64. Each case
    // below cuts or overwrites it at those offsets.
    const std::string point = written(alt_bn128_G1::one());
    const std::string cases[] = {
        "",                                                   // nothing at all
        point.substr(0, 1),                                   // flag only
        point.substr(0, 40),                                  // ends inside X
        point.substr(0, 64),                                  // ends inside Y
        "x" + point.substr(1),                                // flag neither '0' nor '1'
        "0" + from_hex(kModulusBytes) + point.substr(33),     // X not below q
        "1" + point.substr(1, 32) + from_hex(kModulusBytes),  // Y not below q, zero flag
    };
    for (const std::string& bytes : cases) {
        std::istringstream in(bytes);
        // Starting from one rather than zero makes an unchanged target visible after a failed
        // read.
        alt_bn128_G1 target = alt_bn128_G1::one();
        EXPECT_THROW(in >> target, std::runtime_error) << bytes.size();
        EXPECT_EQ(target, alt_bn128_G1::one());
    }
    const std::string g2_point = written(alt_bn128_G2::one());
    // The G2 record is 129 bytes, so lengths 0, 16, …, 128 are all too short and each must throw.
    for (size_t length = 0; length < g2_point.size(); length += 16) {
        std::istringstream in(g2_point.substr(0, length));
        alt_bn128_G2 target;
        EXPECT_THROW(in >> target, std::runtime_error) << length;
    }
}

TEST(AltBn128PointStreams, VectorReaderRefusesTruncationBadSeparatorAndHugeCounts) {
    const std::vector<alt_bn128_G1> points{alt_bn128_G1::one(), alt_bn128_G1::one().dbl()};
    const std::string bytes = written(points);
    // The two-point vector is "2\n" plus 130 bytes, 132 in all. Every shorter prefix, down to
    // empty, must throw and keep the one-element target at size one.
    for (size_t length = 0; length < bytes.size(); ++length) {
        std::istringstream in(bytes.substr(0, length));
        std::vector<alt_bn128_G1> target{alt_bn128_G1::one()};
        EXPECT_THROW(in >> target, std::runtime_error) << length;
        EXPECT_EQ(target.size(), 1u);
    }
    // The same records, but with a space where the newline after the count belongs.
    EXPECT_THROW(read_back<std::vector<alt_bn128_G1>>("2 " + bytes.substr(2)), std::runtime_error);
    EXPECT_THROW(read_back<std::vector<alt_bn128_G1>>("x\n"), std::runtime_error);
    // a count the stream cannot hold, seekable and not
    const std::string huge = "18446744073709551615\n" + bytes.substr(2);
    // 18446744073709551615 is the largest 64-bit unsigned value, while only two records follow it.
    EXPECT_THROW(read_back<std::vector<alt_bn128_G1>>(huge), std::runtime_error);
    // The same input through a buffer that cannot seek must fail as well.
    UnseekableBuffer buffer(huge);
    std::istream unseekable(&buffer);
    std::vector<alt_bn128_G1> target;
    EXPECT_THROW(unseekable >> target, std::runtime_error);

    // Well-formed input reads through the unseekable buffer, so reading needs no seeking. The
    // target here is the vector the failed read above left unchanged.
    UnseekableBuffer good_buffer(bytes);
    std::istream good(&good_buffer);
    good >> target;
    EXPECT_EQ(target, points);
}

TEST(AltBn128PrecompStreams, RoundTripsAndLayout) {
    const alt_bn128_ate_G1_precomp prec_P = libff::alt_bn128_ate_precompute_G1(alt_bn128_G1::one().dbl());
    // A G1 precomputation is two 32-byte Fq values with no flag, 64 bytes in all.
    EXPECT_EQ(written(prec_P).size(), 64u);
    EXPECT_EQ(read_back<alt_bn128_ate_G1_precomp>(written(prec_P)), prec_P);

    const alt_bn128_ate_G2_precomp prec_Q = libff::alt_bn128_ate_precompute_G2(alt_bn128_G2::one());
    ASSERT_FALSE(prec_Q.lines.empty());
    // One line's coefficients are three Fq2 values, 6 × 32 = 192 bytes.
    EXPECT_EQ(written(prec_Q.lines[0]).size(), 192u);
    EXPECT_EQ(read_back<alt_bn128_ate_ell_coeffs>(written(prec_Q.lines[0])), prec_Q.lines[0]);

    const std::string bytes = written(prec_Q);
    // The layout is 128 bytes of affine x and y (two Fq2 values), then "\n102\n", then 102
    // coefficient records of 192 bytes each.
    EXPECT_EQ(bytes.size(), 128 + 5 + 102 * 192u);
    EXPECT_EQ(bytes.substr(128, 5), "\n102\n");
    EXPECT_EQ(read_back<alt_bn128_ate_G2_precomp>(bytes), prec_Q);

    alt_bn128_ate_G2_precomp empty;
    empty.affine_x = prec_Q.affine_x;
    empty.affine_y = prec_Q.affine_y;
    const std::string empty_bytes = written(empty);
    // A precomputation with no lines keeps only the count between its newlines: 128 + 3 = 131
    // bytes.
    EXPECT_EQ(empty_bytes.size(), 131u);
    EXPECT_EQ(empty_bytes.substr(128), "\n0\n");
    EXPECT_EQ(read_back<alt_bn128_ate_G2_precomp>(empty_bytes), empty);
}

TEST(AltBn128PrecompStreams, CorruptedPrecomputationsThrow) {
    const alt_bn128_ate_G2_precomp prec_Q = libff::alt_bn128_ate_precompute_G2(alt_bn128_G2::one());
    const std::string bytes = written(prec_Q);
    // Prefixes of length 0, 97, 194, … all stay below the full size. Each must throw and leave the
    // copy of prec_Q as it was.
    for (size_t length = 0; length < bytes.size(); length += 97) {
        std::istringstream in(bytes.substr(0, length));
        alt_bn128_ate_G2_precomp target = prec_Q;
        EXPECT_THROW(in >> target, std::runtime_error) << length;
        EXPECT_EQ(target, prec_Q);
    }
    std::string bad_separator = bytes;
    // Offset 128 is the newline before the count.
    bad_separator[128] = ' ';
    EXPECT_THROW(read_back<alt_bn128_ate_G2_precomp>(bad_separator), std::runtime_error);
    // Bytes 128 to 132 are "\n102\n". The count is replaced by 10^12 while only 102 records
    // follow.
    std::string huge_count = bytes.substr(0, 128) + "\n1000000000000\n" + bytes.substr(133);
    EXPECT_THROW(read_back<alt_bn128_ate_G2_precomp>(huge_count), std::runtime_error);
    std::string bad_line = bytes;
    // Offset 133 starts the first coefficient record, and its first Fq becomes q, which is out of
    // range.
    bad_line.replace(133, 32, from_hex(kModulusBytes));
    EXPECT_THROW(read_back<alt_bn128_ate_G2_precomp>(bad_line), std::runtime_error);
    // One byte short of a 64-byte G1 precomputation.
    EXPECT_THROW(read_back<alt_bn128_ate_G1_precomp>(std::string(63, '\0')), std::runtime_error);
}

}  // namespace
