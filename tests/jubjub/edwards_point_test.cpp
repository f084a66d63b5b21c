/*
 * Checks the native twisted Edwards arithmetic on the block circuit's Jubjub parameters against
 * the tabulated cases in jubjub_cases: addition, doubling, the identity (0, 1), scalar
 * multiplication, the group order, conversion to and from Montgomery form, hashing to the curve
 * and allocation on a protoboard. Every operation takes block_params(), so all cases hold only for
 * those parameters. The death tests match the text of the assertions the point code aborts with.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ethsnarks/src/jubjub/edwards_point.hpp"
#include "ethsnarks/src/jubjub/montgomery_point.hpp"
#include "tests/jubjub/jubjub_cases.hpp"
#include "tests/jubjub/jubjub_test_support.hpp"

namespace {

using namespace jubjub_test;
using ethsnarks::jubjub::MontgomeryPoint;

// Affine coordinates have one form per point, so comparing both coordinates decides equality.
bool same(const EdwardsPoint& p, const EdwardsPoint& q) {
    return p.x == q.x && p.y == q.y;
}

// k·P by double-and-add over the native addition, bits taken from the hexadecimal scalar.
EdwardsPoint multiply(const EdwardsPoint& p, const std::string& k_hex) {
    // Hex digits are taken most significant first, four bits each, with a doubling before each
    // optional add. For k_hex "5" (bits 0101), the result goes identity, P, 2P, then 4P + P = 5P.
    // Only digits 0-9 and lowercase a-f give the right value.
    EdwardsPoint result = p.infinity();
    for (const char c : k_hex) {
        const int digit = c <= '9' ? c - '0' : c - 'a' + 10;
        for (int bit = 3; bit >= 0; --bit) {
            result = result.dbl(block_params());
            if ((digit >> bit) & 1) {
                result = result.add(p, block_params());
            }
        }
    }
    return result;
}

TEST(EdwardsPointTest, AddMatchesAffineFormulas) {
    for (const auto& c : jubjub_cases::kSums) {
        SCOPED_TRACE(c.p.x);
        expect_point(point(c.p).add(point(c.q), block_params()), c.sum);
        // Both orders, so the sum must also be commutative.
        expect_point(point(c.q).add(point(c.p), block_params()), c.sum);
    }
}

TEST(EdwardsPointTest, DoubleIsAddToItself) {
    for (const auto& c : jubjub_cases::kDoubles) {
        SCOPED_TRACE(c.p.x);
        expect_point(point(c.p).dbl(block_params()), c.twice);
        // The dedicated doubling and adding a point to itself must give the same tabulated result.
        expect_point(point(c.p).add(point(c.p), block_params()), c.twice);
    }
}

TEST(EdwardsPointTest, IdentityNegationAndInfinity) {
    const EdwardsPoint b = point(jubjub_cases::kBase);
    const EdwardsPoint identity(FieldT::zero(), FieldT::one());
    EXPECT_TRUE(same(b.infinity(), identity));
    EXPECT_TRUE(same(identity.neg(), identity));
    // Negation flips the sign of x and keeps y.
    EXPECT_TRUE(same(b.neg(), EdwardsPoint(-b.x, b.y)));
    EXPECT_TRUE(same(b.add(b.neg(), block_params()), identity));
    EXPECT_TRUE(same(b.add(identity, block_params()), b));
    EXPECT_TRUE(same(identity.add(b, block_params()), b));
}

TEST(EdwardsPointTest, ScalarMultiplicationByRepeatedAddition) {
    for (const auto& c : jubjub_cases::kMultiples) {
        SCOPED_TRACE(c.k_hex);
        expect_point(multiply(point(c.p), c.k_hex), c.kp);
    }
}

TEST(EdwardsPointTest, BaseTimesOrderIsIdentity) {
    const libff::bigint<4> order(jubjub_cases::kOrder);
    EdwardsPoint result = point(jubjub_cases::kBase).infinity();
    // The bits of the order are walked from the top. Multiplying the base by the order must come
    // back to the identity (0, 1).
    for (size_t i = order.num_bits(); i-- > 0;) {
        result = result.dbl(block_params());
        if (order.test_bit(i)) {
            result = result.add(point(jubjub_cases::kBase), block_params());
        }
    }
    expect_point(result, {"0", "1"});
}

TEST(EdwardsPointTest, MontgomeryRoundTrip) {
    const MontgomeryPoint m = point(jubjub_cases::kBase).as_montgomery(block_params());
    expect_point(m.x, m.y, jubjub_cases::kBaseMontgomery);
    expect_point(m.as_edwards(block_params()), jubjub_cases::kBase);
    for (const auto& c : jubjub_cases::kSums) {
        const EdwardsPoint p = point(c.sum);
        // Points with x zero or y equal to ±1 are skipped. For x zero or y equal to 1, the death
        // test below shows that as_montgomery aborts.
        if (p.x.is_zero() || p.y == FieldT::one() || p.y == -FieldT::one()) {
            continue;
        }
        EXPECT_TRUE(same(p.as_montgomery(block_params()).as_edwards(block_params()), p)) << c.sum.x;
    }
}

TEST(EdwardsPointTest, MontgomeryToEdwardsWithZeroDenominatorsCompletes) {
    // The Montgomery point (-1, 0) makes the Edwards denominators zero. The conversion still
    // returns, here with both coordinates zero, instead of aborting.
    const EdwardsPoint p = MontgomeryPoint(-FieldT::one(), FieldT::zero()).as_edwards(block_params());
    EXPECT_TRUE(p.x.is_zero());
    EXPECT_TRUE(p.y.is_zero());
}

TEST(EdwardsPointDeathTest, MontgomeryOfPointsWithXZeroOrYOne) {
    EXPECT_DEATH(EdwardsPoint(FieldT::zero(), FieldT::one()).as_montgomery(block_params()),
                 "!x.is_zero\\(\\) && y != FieldT::one\\(\\)");
    EXPECT_DEATH(EdwardsPoint(FieldT::zero(), -FieldT::one()).as_montgomery(block_params()),
                 "!x.is_zero\\(\\) && y != FieldT::one\\(\\)");
    EXPECT_DEATH(EdwardsPoint(FieldT(5), FieldT::one()).as_montgomery(block_params()),
                 "!x.is_zero\\(\\) && y != FieldT::one\\(\\)");
}

TEST(EdwardsPointTest, FromYAlways) {
    for (const auto& c : jubjub_cases::kFromY) {
        SCOPED_TRACE(c.y);
        expect_point(EdwardsPoint::from_y_always(F(c.y), block_params()), c.point);
        // from_y_always adds one to y for each failed attempt, so the y it lands on exceeds the
        // given y by the number of failures.
        EXPECT_EQ(F(c.point.y) - F(c.y), FieldT(static_cast<long>(c.attempts_failed)));
    }
}

TEST(EdwardsPointTest, HashesToTheCurve) {
    expect_point(EdwardsPoint::from_hash(nullptr, 0, block_params()), jubjub_cases::kHashOfNothing);
    for (const auto& c : jubjub_cases::kBasepoints) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.sequence));
        expect_point(EdwardsPoint::make_basepoint(c.name, c.sequence, block_params()), c.point);
    }
    // 3 name bytes plus 25 spaces pad the name to 28 bytes, followed by the sequence 10 as four
    // hex digits. Hashing this text must give the same point as make_basepoint("abc", 10).
    const std::string text = "abc" + std::string(25, ' ') + "000A";
    EXPECT_TRUE(same(EdwardsPoint::from_hash(text.data(), text.size(), block_params()),
                     EdwardsPoint::make_basepoint("abc", 10, block_params())));
}

TEST(EdwardsPointTest, MakeBasepointsInSequenceOrder) {
    // A count of zero gives an empty vector. Point i must equal make_basepoint(name, i).
    EXPECT_TRUE(EdwardsPoint::make_basepoints("pelm-test", 0, block_params()).empty());
    const std::vector<EdwardsPoint> points = EdwardsPoint::make_basepoints("pelm-test", 3, block_params());
    ASSERT_EQ(points.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(same(points[i], EdwardsPoint::make_basepoint("pelm-test", i, block_params()))) << i;
    }
}

TEST(EdwardsPointDeathTest, BasepointNameAndSequenceBounds) {
    const std::string name29(29, 'a');
    // 29 bytes is one over the 28-byte name limit, and 0x10000 is one over the 16-bit sequence
    // limit.
    EXPECT_DEATH(EdwardsPoint::make_basepoint(name29.c_str(), 0, block_params()), "name_sz <= 28");
    EXPECT_DEATH(EdwardsPoint::make_basepoint("abc", 0x10000, block_params()), "sequence <= 0xFFFF");
}

TEST(EdwardsPointTest, AsVariablePointAllocatesXThenY) {
    ProtoboardT pb;
    // Index 0 is the board's constant one and this input takes index 1, so x and y must land at 2
    // and 3. No constraints are added, and the annotation has no effect on the result.
    input(pb, FieldT(9));
    const EdwardsPoint b = point(jubjub_cases::kBase);
    const ethsnarks::jubjub::VariablePointT v = b.as_VariablePointT(pb, "ignored");
    EXPECT_EQ(v.x.index, 2u);
    EXPECT_EQ(v.y.index, 3u);
    EXPECT_EQ(pb.num_variables(), 3u);
    EXPECT_EQ(pb.val(v.x), b.x);
    EXPECT_EQ(pb.val(v.y), b.y);
    EXPECT_TRUE(pb.constraint_system.constraints.empty());
}

}  // namespace
