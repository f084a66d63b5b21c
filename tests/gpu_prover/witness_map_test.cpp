// The GPU witness map on the host runtime against an independent CPU computation: H from the long division
// of A·B - C by x^m - 1, with A, B, C interpolated on the CPU; the domain factory's sizes and kinds; and
// the refusal of inputs the GPU path cannot serve before any GPU work.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/get_domain.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/r1cs_to_qap_witness_map.hpp"
#include "libfqfft/evaluation_domain/domain_size_exceptions.hpp"
#include "libfqfft/evaluation_domain/domains/basic_radix2_domain.hpp"
#include "libfqfft/evaluation_domain/domains/recursive_domain.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "tests/common/launch_failure.hpp"

namespace {

using ethsnarks::FieldT;
using ethsnarks::ProtoboardT;
using ethsnarks::VariableT;
using Domain = std::shared_ptr<libfqfft::evaluation_domain<FieldT>>;
using Key = libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<libff::mcl_bn128_pp>;

// Fills four 64-bit limbs from the generator, so each call consumes four draws; clearing the top
// three bits keeps the value under the modulus without a reduction, so elements at or above 2^253
// never occur.
FieldT random_element(std::mt19937_64& rng) {
    libff::bigint<4> b;
    for (auto& limb : b.data) {
        limb = rng();
    }
    b.data[3] >>= 3;  // below 2^253 < r
    return FieldT(b);
}

// A protoboard with `inputs` public inputs and `constraints` satisfied constraints of varied shapes:
// (x + 2y + 3)·(y - x) = z, a constant factor, and a row whose A side is empty.
struct Circuit {
    // pb holds the assignment and the constraint system; the rows cover the constraints only, not
    // the input rows the witness map appends after them.
    ProtoboardT pb;
    std::vector<FieldT> rows_a, rows_b, rows_c;  // the expected evaluations per constraint
};

// Allocates inputs + 2·constraints + 1 random variables, then one z per constraint set to the
// product of its two sides, so the system is satisfied by construction. x = vars[k] and y =
// vars[(3k+1) mod size] are always distinct: their indices differ by 2k+1, which stays below the
// pool size.
std::unique_ptr<Circuit> make_circuit(size_t inputs, size_t constraints, uint64_t seed) {
    std::mt19937_64 rng(seed);
    auto c = std::make_unique<Circuit>();
    std::vector<VariableT> vars;
    for (size_t i = 0; i < inputs + 2 * constraints + 1; ++i) {
        VariableT v;
        v.allocate(c->pb);
        c->pb.val(v) = random_element(rng);
        vars.push_back(v);
    }
    // Marks the first `inputs` pooled variables as public before any z exists.
    c->pb.set_input_sizes(inputs);
    for (size_t k = 0; k < constraints; ++k) {
        const VariableT x = vars[k % vars.size()], y = vars[(3 * k + 1) % vars.size()];
        VariableT z;
        z.allocate(c->pb);
        const FieldT xv = c->pb.val(x), yv = c->pb.val(y);
        libsnark::linear_combination<FieldT> a, b;
        FieldT av, bv;
        // Rotates three row shapes by k mod 3: a mixed combination with a constant term, a
        // constant A side, and an empty A side whose product, and so z, is zero.
        switch (k % 3) {
            case 0:
                a = libsnark::linear_combination<FieldT>(x) +
                    libsnark::linear_combination<FieldT>(y) * FieldT(2) +
                    libsnark::linear_combination<FieldT>(3);
                b = libsnark::linear_combination<FieldT>(y) - libsnark::linear_combination<FieldT>(x);
                // The expected A value is worked out by hand from the same formula, yv added twice
                // for the factor 2, so the rows do not rest on libsnark's evaluation of the
                // combinations.
                av = xv + yv + yv + FieldT(3);
                bv = yv - xv;
                break;
            case 1:
                a = libsnark::linear_combination<FieldT>(FieldT(7));
                b = libsnark::linear_combination<FieldT>(x);
                av = FieldT(7);
                bv = xv;
                break;
            default:
                a = libsnark::linear_combination<FieldT>();
                b = libsnark::linear_combination<FieldT>(y);
                av = FieldT::zero();
                bv = yv;
                break;
        }
        // z takes the product so the constraint holds; rows_c repeats that product as C's
        // evaluation.
        c->pb.val(z) = av * bv;
        c->pb.constraint_system.add_constraint(
            libsnark::r1cs_constraint<FieldT>(a, b, libsnark::linear_combination<FieldT>(z)));
        c->rows_a.push_back(av);
        c->rows_b.push_back(bv);
        c->rows_c.push_back(av * bv);
    }
    // The inputs were fixed before z's were allocated; the auxiliary count follows all variables.
    c->pb.set_input_sizes(inputs);
    return c;
}

// Schoolbook product of coefficient vectors: sizes p and q give p+q−1 entries, e.g. two vectors of
// m give 2m−1. Both inputs must be non-empty.
std::vector<FieldT> multiply(const std::vector<FieldT>& p, const std::vector<FieldT>& q) {
    std::vector<FieldT> r(p.size() + q.size() - 1, FieldT::zero());
    for (size_t i = 0; i < p.size(); ++i) {
        for (size_t j = 0; j < q.size(); ++j) {
            r[i + j] += p[i] * q[j];
        }
    }
    return r;
}

// The quotient of P by x^m - 1 (P of degree below 2m), with the remainder left in P's low m entries.
std::vector<FieldT> divide_by_z(std::vector<FieldT> p, size_t m) {
    // Reduces from the top: x^i = x^(i−m)·(x^m − 1) + x^(i−m), so each high coefficient goes to
    // the quotient at i−m and folds into the entry m places below. With p of 2m−1 entries the loop
    // runs from 2m−2 down to m, so q[m−1] is never set and stays zero.
    std::vector<FieldT> q(m, FieldT::zero());
    for (size_t i = p.size(); i-- > m;) {
        q[i - m] = p[i];
        p[i - m] += p[i];
        p[i] = FieldT::zero();
    }
    // A satisfied system makes A·B − C vanish on every domain point, so nothing may remain below
    // degree m.
    for (size_t i = 0; i < m; ++i) {
        EXPECT_TRUE(p[i].is_zero()) << "A·B - C leaves a remainder at degree " << i;
    }
    return q;
}

// H by the CPU: interpolate the rows with the CPU domain, A·B - C, divide by Z.
std::vector<FieldT> cpu_h(const Circuit& c, size_t m) {
    // The reference uses the plain radix-2 domain of the same size, apart from the domain under
    // test.
    libfqfft::basic_radix2_domain<FieldT> domain(m);
    const size_t nc = c.rows_a.size(), ni = c.pb.constraint_system.primary_input_size;
    std::vector<FieldT> a(m, FieldT::zero()), b(m, FieldT::zero()), cc(m, FieldT::zero());
    for (size_t i = 0; i < nc; ++i) {
        a[i] = c.rows_a[i];
        b[i] = c.rows_b[i];
        cc[i] = c.rows_c[i];
    }
    // After the constraint rows come ni+1 rows whose A side is the assignment's first ni+1 entries
    // and whose B and C sides stay zero; this needs m ≥ nc + ni + 1.
    for (size_t i = 0; i <= ni; ++i) {
        a[nc + i] = c.pb.values[i];
    }
    // iFFT turns the m evaluations into coefficients of degree below m.
    domain.iFFT(a);
    domain.iFFT(b);
    domain.iFFT(cc);
    std::vector<FieldT> p = multiply(a, b);
    // C has degree below m, so only the low m coefficients of the (2m−1)-entry product change.
    for (size_t i = 0; i < m; ++i) {
        p[i] -= cc[i];
    }
    return divide_by_z(p, m);
}

struct Shape {
    size_t inputs, constraints;
    std::vector<uint32_t> radixes;
};

TEST(GpuWitnessMap, HEqualsTheCpuQuotientAndItsTopCoefficientsAreZero) {
    // Shapes run from one constraint to 500, with and without radix settings; e.g. 3 inputs and 28
    // constraints sum to 31, giving m = 32.
    const std::vector<Shape> shapes = {
        {0, 1, {}}, {1, 4, {}}, {2, 13, {}}, {3, 28, {2}}, {5, 100, {}}, {1, 200, {2, 2}}, {4, 500, {4}},
    };
    // Each shape gets its own seed, 70 upward, so assignments differ between shapes.
    uint64_t seed = 70;
    for (const Shape& s : shapes) {
        SCOPED_TRACE(testing::Message() << s.inputs << " inputs, " << s.constraints << " constraints");
        const std::unique_ptr<Circuit> c = make_circuit(s.inputs, s.constraints, seed++);
        ASSERT_TRUE(c->pb.constraint_system.is_satisfied(c->pb.values));
        libsnark::Config config;
        config.radixes = s.radixes;
        const Domain domain = ethsnarks::get_domain(c->pb, Key(), config);
        const size_t m = domain->m;
        // Outputs start as ones so any entry left unwritten stands out; m + 1 entries is the size
        // the witness map accepts.
        std::vector<FieldT> aA(m + 1, FieldT::one()), aB(m + 1, FieldT::one()), aH(m + 1, FieldT::one());
        libsnark::r1cs_to_qap_witness_map(domain, c->pb.constraint_system, c->pb.values, aA, aB, aH);

        const std::vector<FieldT> expected = cpu_h(*c, m);
        // The CPU quotient has m entries; coefficients 0 to m−2 are compared, and aH's two top
        // entries, m−1 and m, are checked for zero separately.
        for (size_t i = 0; i + 1 < m; ++i) {
            ASSERT_EQ(aH[i], expected[i]) << "coefficient " << i << " of H, m = " << m;
        }
        EXPECT_TRUE(aH[m - 1].is_zero());
        EXPECT_TRUE(aH[m].is_zero());
        // The evaluation rows stay in aA and aB, inputs included.
        const size_t nc = s.constraints;
        // Spot checks of the rows: first and last constraint rows, the row after the constraints
        // holding one on the A side, the last input row, and a zero B side for input rows.
        EXPECT_EQ(aA[0], c->rows_a[0]);
        EXPECT_EQ(aB[nc - 1], c->rows_b[nc - 1]);
        EXPECT_EQ(aA[nc], FieldT::one());
        EXPECT_EQ(aA[nc + s.inputs], c->pb.values[s.inputs]);
        EXPECT_TRUE(aB[nc].is_zero());

        // A second call with the same inputs carries nothing over.
        std::vector<FieldT> again(m + 1, FieldT::zero());
        // aA and aB now hold the first call's results instead of ones, and H lands in a zeroed
        // vector.
        libsnark::r1cs_to_qap_witness_map(domain, c->pb.constraint_system, c->pb.values, aA, aB, again);
        EXPECT_EQ(again, aH);
    }
}

TEST(GpuWitnessMap, WithoutConstraintsARowsAreTheInputsAndHVanishes) {
    // Five inputs and no constraints: the six input rows fit in m = 8, the next power of two above
    // five.
    const std::unique_ptr<Circuit> c = make_circuit(5, 0, 8);
    const Domain domain = ethsnarks::get_domain(c->pb, Key(), libsnark::Config());
    const size_t m = domain->m;
    ASSERT_EQ(m, 8u);
    std::vector<FieldT> aA(m + 1, FieldT::one()), aB = aA, aH = aA;
    libsnark::r1cs_to_qap_witness_map(domain, c->pb.constraint_system, c->pb.values, aA, aB, aH);
    // Rows above the inputs are zero; with B zero everywhere, A·B − C is zero and so is every
    // entry of H.
    for (size_t i = 0; i < m; ++i) {
        EXPECT_EQ(aA[i], i <= 5 ? c->pb.values[i] : FieldT::zero()) << i;
        EXPECT_TRUE(aB[i].is_zero()) << i;
    }
    EXPECT_EQ(aH, std::vector<FieldT>(m + 1, FieldT::zero()));
}

TEST(GpuWitnessMap, AnUnsatisfiedSystemLeavesATopCoefficient) {
    const std::unique_ptr<Circuit> c = make_circuit(2, 9, 5);
    c->pb.values.back() += FieldT::one();  // the last z
    const Domain domain = ethsnarks::get_domain(c->pb, Key(), libsnark::Config());
    const size_t m = domain->m;
    std::vector<FieldT> aA(m + 1), aB(m + 1), aH(m + 1);
    libsnark::r1cs_to_qap_witness_map(domain, c->pb.constraint_system, c->pb.values, aA, aB, aH);
    // A remainder makes the top coefficient, zero for a satisfied system, come out nonzero; 2
    // inputs and 9 constraints give m = 16.
    EXPECT_FALSE(aH[m - 1].is_zero());
}

TEST(GpuWitnessMap, InputsTheGpuCannotServeAreRefusedBeforeAnyWork) {
    // One input and six constraints give m = 8 for the default domain, and the circuit needs eight
    // rows.
    const std::unique_ptr<Circuit> c = make_circuit(1, 6, 9);
    libsnark::Config basic;
    basic.fft = "basic_radix2";
    const Domain radix2 = ethsnarks::get_domain(c->pb, Key(), basic);
    const Domain staged = ethsnarks::get_domain(c->pb, Key(), libsnark::Config());
    // A recursive domain of size 4 has no room for those eight rows.
    const Domain tight = std::make_shared<libfqfft::recursive_domain<FieldT>>(4, libsnark::Config());
    const size_t m = staged->m;
    const std::vector<FieldT> sized(m + 1, FieldT::one());
    struct Case {
        const char* what;
        Domain domain;
        size_t a_size;
        size_t values_size;
    };
    // Each case breaks one requirement: the domain kind, a null domain, outputs of m instead of m
    // + 1 entries, a domain smaller than the rows, and a one-entry assignment where the input
    // needs two.
    const std::vector<Case> cases = {
        {"basic radix-2 domain", radix2, m + 1, c->pb.values.size()},
        {"no domain", nullptr, m + 1, c->pb.values.size()},
        {"vectors of m entries", staged, m, c->pb.values.size()},
        {"domain without room for the rows", tight, 5, c->pb.values.size()},
        {"assignment without the inputs", staged, m + 1, 1},
    };
    for (const Case& k : cases) {
        std::vector<FieldT> aA(k.a_size, FieldT::one()), aB = aA, aH = aA;
        // Takes a prefix of the assignment, the whole of it except in the last case.
        const std::vector<FieldT> values(c->pb.values.begin(), c->pb.values.begin() + long(k.values_size));
        EXPECT_THROW(libsnark::r1cs_to_qap_witness_map(k.domain, c->pb.constraint_system, values, aA, aB, aH),
                     std::invalid_argument)
            << k.what;
        // Only aH is compared; its still holding ones shows the refusal came before anything was
        // written to it.
        EXPECT_EQ(aH, std::vector<FieldT>(k.a_size, FieldT::one())) << k.what << ": nothing was written";
    }
}

TEST(GetDomain, SizeIsTheNextPowerOfTwoAboveInputsPlusConstraintsAndKindFollowsTheSetting) {
    struct Case {
        size_t inputs, constraints, m;
    };
    // Sizes are the smallest power of two strictly above inputs + constraints: 1 + 4 = 5 gives 8,
    // 0 + 8 = 8 gives 16, 0 + 1 = 1 gives 2.
    for (const Case& k :
         std::vector<Case>{{1, 4, 8}, {0, 8, 16}, {3, 5, 16}, {2, 1, 4}, {0, 1, 2}, {4, 60, 128}}) {
        const std::unique_ptr<Circuit> c = make_circuit(k.inputs, k.constraints, 3);
        const Domain staged = ethsnarks::get_domain(c->pb, Key(), libsnark::Config());
        EXPECT_EQ(staged->m, k.m) << k.inputs << " + " << k.constraints;
        // A default Config yields a recursive domain; fft set to "basic_radix2" yields a basic
        // radix-2 domain of the same size.
        EXPECT_NE(dynamic_cast<libfqfft::recursive_domain<FieldT>*>(staged.get()), nullptr);
        libsnark::Config basic;
        basic.fft = "basic_radix2";
        const Domain radix2 = ethsnarks::get_domain(c->pb, Key(), basic);
        EXPECT_EQ(radix2->m, k.m);
        EXPECT_NE(dynamic_cast<libfqfft::basic_radix2_domain<FieldT>*>(radix2.get()), nullptr);
    }
    ProtoboardT empty;
    // An empty protoboard has neither constraints nor inputs, and the factory throws instead of
    // building a domain.
    EXPECT_THROW(ethsnarks::get_domain(empty, Key(), libsnark::Config()), libfqfft::InvalidSizeException);
}

// A refused launch anywhere in the witness map ends the process with the report of that launch, so no H is
// ever computed from kernels that did not run. A fresh process per case: the witness map runs OpenMP teams.
TEST(GpuWitnessMapDeathTest, AFailedLaunchEndsTheProcess) {
    // The threadsafe style re-executes the test binary for each death, so the child starts without
    // the parent's running threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto witness_map = [] {
        const std::unique_ptr<Circuit> c = make_circuit(2, 13, 3);
        const Domain domain = ethsnarks::get_domain(c->pb, Key(), libsnark::Config());
        std::vector<FieldT> aA(domain->m + 1), aB(domain->m + 1), aH(domain->m + 1);
        libsnark::r1cs_to_qap_witness_map(domain, c->pb.constraint_system, c->pb.values, aA, aB, aH);
    };
    for (const unsigned nth : {1u, 12u}) {
        // The first and the twelfth launch are failed in turn, and the report must name one of the
        // FFT or QAP kernel files.
        launch_failure::expect_report(nth, witness_map, "(fft|qap)_kernels\\.cu");
    }
}

}  // namespace
