/*
 * Pins down how libff's mcl BN128 types are written to and read from streams with << and >>. A G1
 * record is a flag byte and three 32-byte blocks, x, y and z (97 bytes); a G2 record is a flag
 * byte and six blocks (193 bytes). Flag '0' keeps x and y and sets z to one; any other flag reads
 * as the all-zero point. Vectors add a decimal count and a newline before their records, GT
 * elements are twelve blocks, and the pairing precomputations have fixed layouts of their own.
 * Every read that runs short, or meets a kept coordinate at or above the modulus, throws
 * runtime_error, fails the stream and leaves its target as it was.
 */
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_encoding.hpp"

#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libff/common/profiling.hpp"
#include "mcl/pairing.hpp"
#include "msm_cases.hpp"

namespace {

using libff::mcl_bn128_G1;
using libff::mcl_bn128_G2;
using libff::mcl_bn128_GT;

// Writes the value through its operator<< into a string.
template <class T>
std::string encode(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Copies a fixed byte array into a string, embedded zero bytes included.
template <size_t N>
std::string bytes(const std::array<unsigned char, N>& a) {
    return std::string(a.begin(), a.end());
}

// Reads back through operator>> and expects the stream to be either good or at end of input.
template <class T>
T decode(const std::string& text) {
    std::istringstream in(text);
    T value;
    in >> value;
    EXPECT_TRUE(in.good() || in.eof());
    return value;
}

// Every cut of a complete record throws, leaves the stream failed and the target unchanged.
template <class T>
void expect_every_cut_throws(const std::string& record, const T& sentinel) {
    // Prefix lengths run from 0, an empty stream, up to one byte short of the full record.
    for (size_t len = 0; len < record.size(); ++len) {
        std::istringstream in(record.substr(0, len));
        T target = sentinel;
        EXPECT_THROW(in >> target, std::runtime_error) << "cut at " << len << " of " << record.size();
        EXPECT_TRUE(in.fail()) << "cut at " << len;
        EXPECT_TRUE(target == sentinel) << "cut at " << len;
    }
}

// A block of 32 zero bytes, used as a z block that a flag '0' record ignores.
const std::string kZeroBlock(32, '\0');

// The little-endian bytes of q: the smallest block a reader must refuse.
std::string modulus_block() {
    // p is held as 64-bit limbs, least significant first. Byte i is byte i % 8 of limb i / 8, so
    // byte 9 is bits 8 to 15 of limb 1.
    const auto& p = mcl::bn::Fp::params().p;
    std::string b(32, '\0');
    for (size_t i = 0; i < 32; ++i) {
        b[i] = static_cast<char>(p[i / 8] >> (8 * (i % 8)));
    }
    return b;
}

mcl::bn::Fp fp(int64_t x) {
    return mcl::bn::Fp(x);
}

class PointEncoding : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Curve parameters are set once per suite, before any point is built, and profiling output
        // is switched off.
        libff::inhibit_profiling_info = true;
        libff::mcl_bn128_pp::init_public_params();
    }
};

TEST_F(PointEncoding, GoldenRecords) {
    EXPECT_EQ(encode(mcl_bn128_G1::one()), bytes(msm_cases::kG1OneRecord));
    EXPECT_EQ(encode(mcl_bn128_G1::zero()), bytes(msm_cases::kG1ZeroRecord));
    EXPECT_EQ(encode(mcl_bn128_G2::one()), bytes(msm_cases::kG2OneRecord));
    // Default-constructed points write flag '1' and zero blocks: 97 bytes for G1, 193 for G2.
    EXPECT_EQ(encode(mcl_bn128_G1()), "1" + std::string(96, '\0'));
    EXPECT_EQ(encode(mcl_bn128_G2()), "1" + std::string(192, '\0'));
    // In the G1 one record, bytes 1 to 32 are x and bytes 33 to 64 are y.
    EXPECT_EQ(encode(mcl_bn128_G1::one()).substr(1, 32), bytes(msm_cases::kBlockOfOne));
    EXPECT_EQ(encode(mcl_bn128_G1::one()).substr(33, 32), bytes(msm_cases::kBlockOfTwo));
}

// A point in Jacobian form with z != 1 writes the bytes of its affine form and is itself unchanged.
TEST_F(PointEncoding, JacobianPointsWriteTheirAffineForm) {
    // In Jacobian form the affine point is (x / z², y / z³). Scaling x by λ² and y by λ³ and
    // setting z = λ therefore keeps the same point.
    const mcl::bn::Fp lambda = fp(123456789);
    mcl_bn128_G1 p = mcl_bn128_G1::one();
    p.pt.x = p.pt.x * lambda * lambda;
    p.pt.y = p.pt.y * lambda * lambda * lambda;
    p.pt.z = lambda;
    const mcl_bn128_G1 before = p;
    EXPECT_EQ(encode(p), bytes(msm_cases::kG1OneRecord));
    // The point is byte-for-byte unchanged: writing does not normalise it in place.
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);

    // The same check in G2, with the Fp2 scale factor (5, −7).
    const mcl::bn::Fp2 mu{fp(5), fp(-7)};
    mcl_bn128_G2 q = mcl_bn128_G2::one();
    q.pt.x = q.pt.x * mu * mu;
    q.pt.y = q.pt.y * mu * mu * mu;
    q.pt.z = mu;
    EXPECT_EQ(encode(q), bytes(msm_cases::kG2OneRecord));
}

TEST_F(PointEncoding, RoundTripsArriveNormalised) {
    for (int i = 0; i < 4; ++i) {
        const mcl_bn128_G1 p = mcl_bn128_G1::random_element();
        const mcl_bn128_G1 p_back = decode<mcl_bn128_G1>(encode(p));
        EXPECT_EQ(p_back, p);
        // Reading sets z to one, whatever z the written point held.
        EXPECT_TRUE(p_back.pt.z.isOne());
        const mcl_bn128_G2 q = mcl_bn128_G2::random_element();
        const mcl_bn128_G2 q_back = decode<mcl_bn128_G2>(encode(q));
        EXPECT_EQ(q_back, q);
        EXPECT_TRUE(q_back.pt.z.isOne());
    }
    // The zero point comes back as the all-zero point, not as zero() whose y is one.
    const mcl_bn128_G1 z1 = decode<mcl_bn128_G1>(encode(mcl_bn128_G1::zero()));
    EXPECT_TRUE(z1.pt.x.isZero() && z1.pt.y.isZero() && z1.pt.z.isZero());
    const mcl_bn128_G2 z2 = decode<mcl_bn128_G2>(encode(mcl_bn128_G2::zero()));
    EXPECT_TRUE(z2.pt.x.isZero() && z2.pt.y.isZero() && z2.pt.z.isZero());
}

TEST_F(PointEncoding, FlagBytes) {
    const std::string one = bytes(msm_cases::kG1OneRecord);
    // Flag '0': z is one whatever its bytes hold, even bytes that are no field element.
    for (const std::string& z : {kZeroBlock, std::string(32, '\xff'), modulus_block()}) {
        // The flag, x and y take 65 bytes; the 32 bytes after them are z.
        const mcl_bn128_G1 p = decode<mcl_bn128_G1>(one.substr(0, 65) + z);
        EXPECT_EQ(p, mcl_bn128_G1::one());
        EXPECT_TRUE(p.pt.z.isOne());
    }
    // Any other flag byte gives the all-zero point and discards the blocks, whatever they hold.
    for (const char flag : {'1', '2', '\0', 'x', '\xff'}) {
        // Either the one record's three blocks or 96 bytes of 0xff.
        for (const std::string& blocks : {one.substr(1), std::string(96, '\xff')}) {
            const mcl_bn128_G1 p = decode<mcl_bn128_G1>(std::string(1, flag) + blocks);
            EXPECT_TRUE(p.pt.x.isZero() && p.pt.y.isZero() && p.pt.z.isZero()) << int(flag);
        }
    }
    const std::string g2 = bytes(msm_cases::kG2OneRecord);
    // In G2 the flag, x and y take 129 bytes, and z takes 64.
    const mcl_bn128_G2 q = decode<mcl_bn128_G2>(g2.substr(0, 129) + std::string(64, '\xff'));
    EXPECT_EQ(q, mcl_bn128_G2::one());
    EXPECT_TRUE(q.pt.z.isOne());
    // '7' is one more flag other than '0'.
    const mcl_bn128_G2 q0 = decode<mcl_bn128_G2>("7" + g2.substr(1));
    EXPECT_TRUE(q0.pt.x.isZero() && q0.pt.y.isZero() && q0.pt.z.isZero());
}

TEST_F(PointEncoding, TruncatedRecordsThrow) {
    expect_every_cut_throws(bytes(msm_cases::kG1OneRecord), mcl_bn128_G1::random_element());
    expect_every_cut_throws(bytes(msm_cases::kG2OneRecord), mcl_bn128_G2::random_element());
}

TEST_F(PointEncoding, KeptCoordinatesAtOrAboveTheModulusThrow) {
    const std::string g1 = bytes(msm_cases::kG1OneRecord);
    const std::string g2 = bytes(msm_cases::kG2OneRecord);
    const mcl_bn128_G1 sentinel1 = mcl_bn128_G1::random_element();
    const mcl_bn128_G2 sentinel2 = mcl_bn128_G2::random_element();
    // The modulus itself and the largest 32-byte value.
    for (const std::string& bad : {modulus_block(), std::string(32, '\xff')}) {
        // Offsets 1 and 33 are x and y; z is not tried, since flag '0' does not keep it.
        for (const size_t at : {1, 33}) {
            std::string record = g1;
            record.replace(at, 32, bad);
            std::istringstream in(record);
            mcl_bn128_G1 p = sentinel1;
            EXPECT_THROW(in >> p, std::runtime_error);
            EXPECT_EQ(p, sentinel1);
        }
        // The two 32-byte halves of G2's x and of its y.
        for (const size_t at : {1, 33, 65, 97}) {
            std::string record = g2;
            record.replace(at, 32, bad);
            std::istringstream in(record);
            mcl_bn128_G2 q = sentinel2;
            EXPECT_THROW(in >> q, std::runtime_error);
            EXPECT_EQ(q, sentinel2);
        }
    }
}

class VectorEncoding : public PointEncoding {};

TEST_F(VectorEncoding, LayoutAndRoundTrip) {
    // An empty vector writes only its count line.
    EXPECT_EQ(encode(std::vector<mcl_bn128_G1>()), std::string("0\n"));
    std::vector<mcl_bn128_G1> v;
    for (int i = 0; i < 12; ++i) {
        // Zero points at indices 0, 5 and 10 mix flag '1' records into the stream.
        v.push_back(i % 5 == 0 ? mcl_bn128_G1::zero() : mcl_bn128_G1::random_element());
    }
    const std::string text = encode(v);
    // The count line "12" plus newline takes 3 bytes, then 97 bytes per point with no separators.
    ASSERT_EQ(text.size(), 3 + 97 * v.size());
    EXPECT_EQ(text.substr(0, 3), "12\n");
    EXPECT_EQ(text.substr(3, 97), encode(v[0]));
    EXPECT_EQ(text.substr(3 + 97, 97), encode(v[1]));

    // The target holds one point beforehand and ends with exactly the points read, so the read
    // replaces its contents.
    std::vector<mcl_bn128_G1> back = {mcl_bn128_G1::one()};
    std::istringstream in(text);
    in >> back;
    ASSERT_EQ(back.size(), v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(back[i], v[i]) << i;
    }
    // Leading white space before the count and any single byte after it are accepted.
    const std::vector<mcl_bn128_G1> spaced =
        decode<std::vector<mcl_bn128_G1>>(" \n\t2 " + text.substr(3, 2 * 97));
    ASSERT_EQ(spaced.size(), 2u);
    EXPECT_EQ(spaced[1], v[1]);
}

TEST_F(VectorEncoding, TruncatedOrCorruptedStreamsThrow) {
    const std::vector<mcl_bn128_G1> v = {mcl_bn128_G1::random_element(), mcl_bn128_G1::zero(),
                                         mcl_bn128_G1::random_element()};
    const std::vector<mcl_bn128_G1> sentinel = {mcl_bn128_G1::one()};
    expect_every_cut_throws(encode(v), sentinel);
    // The message names the point where the stream ran out.
    try {
        // The count line (2 bytes), two records, then 40 bytes of the third: its flag byte and 39
        // block bytes. Hence "point 2", counted from zero, and "39 of 96".
        std::istringstream in(encode(v).substr(0, 2 + 97 * 2 + 40));
        std::vector<mcl_bn128_G1> target;
        in >> target;
        ADD_FAILURE() << "a truncated vector was read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "G1 vector of 3 points, point 2: G1 point record: the stream ended or failed after 39 of "
                  "96 bytes");
    }

    const std::string record = bytes(msm_cases::kG1OneRecord);
    std::string bad_point = "2\n" + record + record;
    // Offset 2 + 97 + 33 is the y block of the second record.
    bad_point.replace(2 + 97 + 33, 32, modulus_block());
    const std::string cases[] = {
        bad_point,
        // A count far beyond the bytes that follow: no room is reserved for it up front.
        "1000000000000000\n" + record,
        "18446744073709551615\n" + record,
        // Counts that are no number, or that do not fit.
        "x\n" + record,
        "-1\n" + record,
        "99999999999999999999999\n" + record,
        "",
    };
    for (const std::string& text : cases) {
        std::istringstream in(text);
        // After each of these reads the target still holds its single sentinel point.
        std::vector<mcl_bn128_G1> target = sentinel;
        EXPECT_THROW(in >> target, std::runtime_error) << text.substr(0, 24);
        EXPECT_TRUE(in.fail());
        ASSERT_EQ(target.size(), 1u);
        EXPECT_EQ(target[0], sentinel[0]);
    }
}

class PairingValueEncoding : public PointEncoding {};

TEST_F(PairingValueEncoding, TargetGroupElements) {
    // A reduced pairing of two random points.
    const mcl_bn128_GT e =
        libff::mcl_bn128_pp::reduced_pairing(mcl_bn128_G1::random_element(), mcl_bn128_G2::random_element());
    const std::string text = encode(e);
    // Twelve 32-byte blocks: two halves, each of three Fp2 values, each of two base-field
    // elements.
    ASSERT_EQ(text.size(), 384u);
    // First block: the first base-field element of the first half, as stored.
    EXPECT_EQ(std::memcmp(text.data(), e.elem.c0.c0.c0.d, 32), 0);
    // Block 11 is c1.c2.c1, the last, so c0 comes before c1 at every level: 1 × 6 + 2 × 2 + 1 =
    // 11.
    EXPECT_EQ(std::memcmp(text.data() + 32 * 11, e.elem.c1.c2.c1.d, 32), 0);
    EXPECT_EQ(decode<mcl_bn128_GT>(text), e);
    EXPECT_EQ(encode(mcl_bn128_GT::one()).substr(0, 32), bytes(msm_cases::kBlockOfOne));

    expect_every_cut_throws(text, mcl_bn128_GT::one());
    // Each of the 12 blocks is checked against the modulus on its own.
    for (size_t block = 0; block < 12; ++block) {
        std::string bad = text;
        bad.replace(32 * block, 32, modulus_block());
        std::istringstream in(bad);
        mcl_bn128_GT target = mcl_bn128_GT::one();
        EXPECT_THROW(in >> target, std::runtime_error) << block;
        EXPECT_EQ(target, mcl_bn128_GT::one());
    }
}

TEST_F(PairingValueEncoding, G1Precomputation) {
    const auto prec = libff::mcl_bn128_pp::precompute_G1(mcl_bn128_G1::random_element());
    const std::string text = encode(prec);
    // Three 32-byte blocks with no flag byte.
    ASSERT_EQ(text.size(), 96u);
    EXPECT_EQ(std::memcmp(text.data() + 64, msm_cases::kBlockOfOne.data(), 32), 0);
    EXPECT_EQ(decode<libff::mcl_bn128_ate_G1_precomp>(text), prec);
    const auto sentinel = libff::mcl_bn128_pp::precompute_G1(mcl_bn128_G1::one());
    expect_every_cut_throws(text, sentinel);
    std::string bad = text;
    // The modulus goes in the second block.
    bad.replace(32, 32, modulus_block());
    auto target = sentinel;
    std::istringstream in(bad);
    EXPECT_THROW(in >> target, std::runtime_error);
}

TEST_F(PairingValueEncoding, G2Precomputation) {
    const mcl_bn128_G2 q = mcl_bn128_G2::random_element();
    const auto prec = libff::mcl_bn128_pp::precompute_G2(q);
    // The coefficient count comes from mcl's parameters.
    const size_t count = mcl::bn::BN::param.precomputedQcoeffSize;
    ASSERT_EQ(prec.coeffs.size(), count);
    const std::string text = encode(prec);
    const std::string count_line = std::to_string(count) + "\n";
    // Q's three Fp2 coordinates (192 bytes), the count line, then 192 bytes per coefficient.
    ASSERT_EQ(text.size(), 192 + count_line.size() + 192 * count);
    EXPECT_EQ(text.substr(192, count_line.size()), count_line);
    // Q is written as stored, not normalised.
    EXPECT_EQ(std::memcmp(text.data() + 128, &prec.Q.z, 64), 0);
    const auto back = decode<libff::mcl_bn128_ate_G2_precomp>(text);
    EXPECT_EQ(back, prec);
    // The Miller loop of the read-back record gives the same value.
    const auto p = libff::mcl_bn128_pp::precompute_G1(mcl_bn128_G1::random_element());
    // Equal Miller loop outputs show the read-back precomputation also works in use, not only that
    // it compares equal.
    EXPECT_EQ(libff::mcl_bn128_pp::miller_loop(p, back), libff::mcl_bn128_pp::miller_loop(p, prec));

    const auto sentinel = libff::mcl_bn128_pp::precompute_G2(mcl_bn128_G2::one());
    // Cutting inside every region: Q, the count, the separator, the first and the last coefficient.
    for (const size_t len : {size_t{0}, size_t{100}, size_t{192}, size_t{193}, 192 + count_line.size() - 1,
                             192 + count_line.size(), 192 + count_line.size() + 191, text.size() - 1}) {
        std::istringstream in(text.substr(0, len));
        auto target = sentinel;
        EXPECT_THROW(in >> target, std::runtime_error) << len;
        EXPECT_TRUE(in.fail()) << len;
        EXPECT_EQ(target, sentinel) << len;
    }
    // A coefficient count other than the one the Miller loop reads would let it run past the list.
    for (const size_t wrong : {count - 1, count + 1, size_t{0}}) {
        // Q and the coefficients are intact; only the count line changes.
        std::istringstream in(text.substr(0, 192) + std::to_string(wrong) + "\n" +
                              text.substr(192 + count_line.size()));
        auto target = sentinel;
        EXPECT_THROW(in >> target, std::runtime_error) << wrong;
        EXPECT_EQ(target, sentinel);
    }
    std::string bad = text;
    // Inside the sixth coefficient (index 5), 64 bytes in: the first 32-byte half of its second
    // Fp2.
    bad.replace(192 + count_line.size() + 192 * 5 + 64, 32, modulus_block());
    std::istringstream in(bad);
    auto target = sentinel;
    EXPECT_THROW(in >> target, std::runtime_error);
}

}  // namespace
