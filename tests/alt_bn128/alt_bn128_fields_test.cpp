/*
 * Checks the alt_bn128 base field Fq, the scalar field Fr and the towers Fq2, Fq6 and Fq12 against
 * GMP arithmetic and against fixed tables of expected values (kFq2Cases, kFq6Cases, kFq12Cases,
 * kSparseCases, kFinalExpCases). Mpz wraps GMP integers so results can be compared as decimal
 * strings, and fq2, fq6 and fq12 build field elements from table entries. Beyond matching the
 * tables, the tests cross-check operations against each other: products against inverses,
 * Frobenius powers against repeated application, and sparse and cyclotomic shortcuts against the
 * general product and square. Batch inversion is checked on empty, single and mixed inputs, and
 * death tests show that a zero input aborts the process.
 */
#include <gtest/gtest.h>

#include <vector>

#include "libff/algebra/curves/alt_bn128/alt_bn128_batch_invert.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_init.hpp"
#include "tests/alt_bn128/alt_bn128_test_support.hpp"

namespace {

using libff::alt_bn128_Fq;
using libff::alt_bn128_Fq12;
using libff::alt_bn128_Fq2;
using libff::alt_bn128_Fq6;
using libff::alt_bn128_Fr;
using libff::bigint;
using namespace alt_bn128_test;

// Both prime fields multiply with the interleaved product; check it against GMP on values that stress
// the final subtraction (close to the modulus) as well as arbitrary ones.
TEST(AltBn128PrimeFields, ProductsMatchGmp) {
    // Every ordered pair of these nine values is multiplied, so each value appears as both the
    // left and the right operand. The value ending 208582 is q minus one (see the next test). It
    // exceeds r, so the Fr constructor is given an input above its modulus, while the expected
    // value still reduces the full GMP product mod r.
    const char* const values[] = {
        "0",
        "1",
        "2",
        "21888242871839275222246405745257275088548364400416034343698204186575808495616",
        "21888242871839275222246405745257275088548364400416034343698204186575808495615",
        "21888242871839275222246405745257275088696311157297823662689037894645226208582",
        "12345678901234567890123456789012345678901234567890123456789012345678901234567",
        "18446744073709551615",
        "340282366920938463463374607431768211456",
    };
    Mpz q(libff::alt_bn128_modulus_q);
    Mpz r(libff::alt_bn128_modulus_r);
    for (const char* a_text : values) {
        for (const char* b_text : values) {
            Mpz a(a_text), b(b_text), expected;
            // The exact product is formed once and then reduced by each modulus separately, so one
            // GMP reference serves both fields.
            mpz_mul(expected.get(), a.get(), b.get());
            Mpz expected_q, expected_r;
            mpz_mod(expected_q.get(), expected.get(), q.get());
            mpz_mod(expected_r.get(), expected.get(), r.get());
            const alt_bn128_Fq product_q = alt_bn128_Fq(bigint<4>(a_text)) * alt_bn128_Fq(bigint<4>(b_text));
            const alt_bn128_Fr product_r = alt_bn128_Fr(bigint<4>(a_text)) * alt_bn128_Fr(bigint<4>(b_text));
            // as_bigint gives the plain value rather than the internal form, so the strings
            // compare real residues.
            EXPECT_EQ(Mpz(product_q.as_bigint()).str(), expected_q.str()) << a_text << " * " << b_text;
            EXPECT_EQ(Mpz(product_r.as_bigint()).str(), expected_r.str()) << a_text << " * " << b_text;
        }
    }
}

TEST(AltBn128PrimeFields, SumEqualToTheModulusIsZeroAndZeroNegatesToZero) {
    // This is q minus one. Adding one must wrap to exactly zero, which exercises the reduction
    // when a sum lands on the modulus.
    const alt_bn128_Fq minus_one(
        bigint<4>("21888242871839275222246405745257275088696311157297823662689037894645226208582"));
    EXPECT_TRUE((minus_one + alt_bn128_Fq::one()).is_zero());
    // Negating zero must give zero, not the unreduced q.
    EXPECT_TRUE((-alt_bn128_Fq::zero()).is_zero());
    EXPECT_EQ(-alt_bn128_Fq::one(), minus_one);
    // One maps back to the integer 1, whatever its internal Montgomery form.
    EXPECT_EQ(alt_bn128_Fq::one().as_bigint(), bigint<4>(1UL));
    EXPECT_TRUE(alt_bn128_Fq::zero().as_bigint().is_zero());
    // A value below r must come back unchanged through Fr.
    const bigint<4> k("9876543210987654321098765432109876543210");
    EXPECT_EQ(alt_bn128_Fr(k).as_bigint(), k);
}

TEST(AltBn128PrimeFields, RandomScalarsAreReducedAndMasked) {
    // Each of the 200 draws must have the two top bits of its Montgomery representation clear. Its
    // raw four-limb comparison with r must also be negative, so the value is strictly below r.
    for (int i = 0; i < 200; ++i) {
        const alt_bn128_Fr x = alt_bn128_Fr::random_element();
        EXPECT_FALSE(x.mont_repr.test_bit(255));
        EXPECT_FALSE(x.mont_repr.test_bit(254));
        EXPECT_LT(mpn_cmp(x.mont_repr.data, libff::alt_bn128_modulus_r.data, 4), 0);
    }
}

TEST(AltBn128Fq2, MatchesPythonValues) {
    for (const Fq2Case& c : kFq2Cases) {
        const alt_bn128_Fq2 a = fq2(c.a);
        const alt_bn128_Fq2 b = fq2(c.b);
        EXPECT_EQ(a * b, fq2(c.product));
        EXPECT_EQ(a.squared_complex(), fq2(c.square));
        EXPECT_EQ(a.inverse(), fq2(c.inverse));
        // This checks the inverse directly, independently of the table entry.
        EXPECT_EQ(a * a.inverse(), alt_bn128_Fq2::one());
        EXPECT_EQ((a + b) - b, a);
        EXPECT_EQ(-a + a, alt_bn128_Fq2::zero());
        // An Fq scalar times an Fq2 element must equal the full Fq2 product with the scalar
        // embedded as (c0, 0).
        EXPECT_EQ(a.c0 * b, alt_bn128_Fq2(a.c0, alt_bn128_Fq::zero()) * b);
    }
}

TEST(AltBn128Fq2, Frobenius) {
    const alt_bn128_Fq2 a = fq2(kFq2Cases[0].a);
    // The first Frobenius power negates c1 and must agree with raising to the q-th power. The
    // second power is the identity.
    EXPECT_EQ(a.Frobenius_map(1), alt_bn128_Fq2(a.c0, -a.c1));
    EXPECT_EQ(a.Frobenius_map(2), a);
    EXPECT_EQ(a.Frobenius_map(1), libff::power(a, libff::alt_bn128_modulus_q));
}

TEST(AltBn128Fq6, MatchesPythonValues) {
    for (const Fq6Case& c : kFq6Cases) {
        const alt_bn128_Fq6 a = fq6(c.a);
        const alt_bn128_Fq6 b = fq6(c.b);
        EXPECT_EQ(a * b, fq6(c.product));
        EXPECT_EQ(a.squared(), fq6(c.square));
        EXPECT_EQ(a.inverse(), fq6(c.inverse));
        EXPECT_EQ(a.Frobenius_map(1), fq6(c.frobenius1));
        EXPECT_EQ(a.Frobenius_map(2), fq6(c.frobenius2));
        EXPECT_EQ(a.Frobenius_map(3), fq6(c.frobenius3));
        // Fq6 has q^6 elements, so its sixth Frobenius power returns the input.
        EXPECT_EQ(a.Frobenius_map(6), a);
        // An Fq2 scalar times an Fq6 element must equal the product with (scalar, 0, 0).
        EXPECT_EQ(b.c1 * a, alt_bn128_Fq6(b.c1, alt_bn128_Fq2::zero(), alt_bn128_Fq2::zero()) * a);
    }
}

TEST(AltBn128Fq12, MatchesPythonValues) {
    for (const Fq12Case& c : kFq12Cases) {
        const alt_bn128_Fq12 a = fq12(c.a);
        const alt_bn128_Fq12 b = fq12(c.b);
        EXPECT_EQ(a * b, fq12(c.product));
        EXPECT_EQ(a.squared_complex(), fq12(c.square));
        EXPECT_EQ(a.inverse(), fq12(c.inverse));
        EXPECT_EQ(a * a.inverse(), alt_bn128_Fq12::one());
        EXPECT_EQ(a.Frobenius_map(1), fq12(c.frobenius1));
        EXPECT_EQ(a.Frobenius_map(2), fq12(c.frobenius2));
        EXPECT_EQ(a.Frobenius_map(3), fq12(c.frobenius3));
    }
}

TEST(AltBn128Fq12, FrobeniusPowersSixAndTwelve) {
    const alt_bn128_Fq12 a = fq12(kFq12Cases[1].a);
    // The sixth Frobenius power equals conjugation, and the twelfth is the identity.
    EXPECT_EQ(a.Frobenius_map(6), a.conjugate());
    EXPECT_EQ(a.Frobenius_map(12), a);
    // For p from 0 to 11, one more Frobenius step must move power p to power p+1. At p = 11 this
    // compares against power 12, so it also checks that the index wraps round to the identity.
    for (unsigned long p = 0; p < 12; ++p) {
        EXPECT_EQ(a.Frobenius_map(p).Frobenius_map(1), a.Frobenius_map(p + 1)) << "power " << p;
    }
}

TEST(AltBn128Fq12, SparseProductMatchesPythonAndTheFullProduct) {
    for (const SparseCase& c : kSparseCases) {
        const alt_bn128_Fq12 f = fq12(c.f);
        const alt_bn128_Fq2 a = fq2(c.a), b = fq2(c.b), cc = fq2(c.c);
        // The sparse operand has a at c0.c0, cc at c0.c2 and b at c1.c1, with zeros elsewhere;
        // these are the slots mul_by_024 takes.
        const alt_bn128_Fq12 sparse(alt_bn128_Fq6(a, alt_bn128_Fq2::zero(), cc),
                                    alt_bn128_Fq6(alt_bn128_Fq2::zero(), b, alt_bn128_Fq2::zero()));
        EXPECT_EQ(f.mul_by_024(a, b, cc), fq12(c.product));
        EXPECT_EQ(f.mul_by_024(a, b, cc), f * sparse);
    }
}

TEST(AltBn128Fq12, CyclotomicSquaringOnTheSubgroupOnly) {
    for (const FinalExpCase& c : kFinalExpCases) {
        const alt_bn128_Fq12 f = fq12(c.f);
        const alt_bn128_Fq12 g = fq12(c.first_chunk);
        // The first-chunk values satisfy g times its conjugate equal to one. On those values
        // cyclotomic_squared must match the general square, and on the raw f it must differ.
        EXPECT_EQ(g.cyclotomic_squared(), fq12(c.first_chunk_squared));
        EXPECT_EQ(g.cyclotomic_squared(), g.squared_complex());
        EXPECT_EQ(g * g.conjugate(), alt_bn128_Fq12::one());
        EXPECT_NE(f.cyclotomic_squared(), f.squared_complex());
    }
}

TEST(AltBn128BatchInvert, InvertsEveryElement) {
    std::vector<alt_bn128_Fq> empty;
    // An empty vector is accepted and stays empty.
    libff::batch_invert(empty);
    EXPECT_TRUE(empty.empty());

    std::vector<alt_bn128_Fq> single{alt_bn128_Fq(7)};
    libff::batch_invert(single);
    EXPECT_EQ(single[0], alt_bn128_Fq(7).inverse());

    std::vector<alt_bn128_Fq2> values;
    for (const Fq2Case& c : kFq2Cases) {
        values.push_back(fq2(c.a));
        values.push_back(fq2(c.b));
    }
    // One is its own inverse, so this slot must come back as one.
    values.push_back(alt_bn128_Fq2::one());
    std::vector<alt_bn128_Fq2> inverted = values;
    libff::batch_invert(inverted);
    // ASSERT ends the test before the loop indexes both vectors if the size changed.
    ASSERT_EQ(inverted.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(inverted[i], values[i].inverse()) << i;
    }
}

TEST(AltBn128BatchInvertDeathTest, ZeroElementEndsTheProcess) {
    // The zero follows a non-zero element, so the abort is required for a zero in any position,
    // not just the first. EXPECT_DEATH matches the assertion text.
    std::vector<alt_bn128_Fq> values{alt_bn128_Fq(3), alt_bn128_Fq::zero()};
    EXPECT_DEATH(libff::batch_invert(values), "!el.is_zero\\(\\)");
    // Inverting zero in Fq12 also ends the process through an assertion instead of returning a
    // value.
    EXPECT_DEATH(alt_bn128_Fq12::zero().inverse(), "!this->is_zero\\(\\)");
}

}  // namespace
