/*
 * Checks the Groth16 setup pieces against direct computations with scalar multiplication. The QAP
 * domain-size request and the evaluation of A, B, C and Z at a point are compared with a reference
 * built on the same domain points, and the batch knowledge-commitment exponentiation is compared
 * entry by entry for several chunk limits. Keys generated from fixed secret values are checked
 * point by point: the G1 and G2 bases are recovered from alpha_g1 and beta_g2 by dividing out the
 * known alpha and beta, and every other key point must be the predicted multiple of them. Keys
 * from the random generator are compared only in shape.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libff/algebra/scalar_multiplication/fixed_base_exp.hpp"
#include "libff/algebra/scalar_multiplication/scalar_mul.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/kc_batch_exp.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/qap_instance_evaluation.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_generator.hpp"
#include "tests/groth16/qap_reference.hpp"
#include "tests/groth16/synthetic_circuit.hpp"

namespace {

using groth16_test::FieldT;
using ppT = libff::mcl_bn128_pp;
using G1 = libff::mcl_bn128_G1;
using G2 = libff::mcl_bn128_G2;

// Reference scalar multiplication through the scalar's integer form, with no window tables
// involved.
template <typename GroupT>
GroupT mul(const FieldT& s, const GroupT& g) {
    return libff::scalar_mul(g, s.as_bigint());
}

// Collects the m domain elements in index order, the points reference_qap takes.
std::vector<FieldT> domain_points(libfqfft::evaluation_domain<FieldT>& domain) {
    std::vector<FieldT> points;
    for (size_t i = 0; i < domain.m; ++i) {
        points.push_back(domain.get_domain_element(i));
    }
    return points;
}

TEST(QapDomainSize, SmallestPowerOfTwoAboveConstraintsPlusInputs) {
    struct Case {
        size_t constraints, inputs, expected;
    };
    // Sizes are the smallest power of two strictly above constraints + inputs: 3 + 1 = 4 gives 8,
    // 1000 + 23 = 1023 gives 1024, 1000 + 24 = 1024 gives 2048.
    const Case cases[] = {{3, 1, 8},        {4, 3, 8},        {4, 4, 16},
                          {7, 0, 8},        {8, 0, 16},       {1, 0, 2},
                          {1000, 23, 1024}, {1000, 24, 2048}, {(size_t(1) << 20) - 1, 0, size_t(1) << 20}};
    for (const Case& c : cases) {
        EXPECT_EQ(libsnark::qap_domain_size_request(c.constraints, c.inputs), c.expected)
            << c.constraints << " constraints, " << c.inputs << " inputs";
    }
    // The sum is taken in 32 bits: 2^31 and above wrap to a request the domain factory refuses.
    EXPECT_EQ(libsnark::qap_domain_size_request(size_t(1) << 31, 0), 0u);
}

TEST(QapEvaluation, MatchesTheLagrangeProductFormula) {
    libsnark::protoboard<FieldT> pb;
    groth16_test::build_synthetic_circuit(pb, 3, 21, 7);
    std::mt19937_64 rng(11);
    const FieldT t = groth16_test::random_field(rng);

    // Evaluates every variable's A, B and C polynomials and Z at the single point t.
    const auto qap = libsnark::r1cs_to_qap_instance_map_with_evaluation(pb.constraint_system, t);
    ASSERT_EQ(qap.degree, 32u);  // 21 constraints + 3 inputs -> 32
    EXPECT_EQ(qap.domain->m, 32u);
    EXPECT_EQ(qap.variable_count, pb.num_variables());
    EXPECT_EQ(qap.input_count, 3u);
    EXPECT_EQ(qap.t, t);

    // The reference uses the same domain points, so only the way of evaluating differs.
    const auto ref = groth16_test::reference_qap(pb.constraint_system, domain_points(*qap.domain), t);
    EXPECT_EQ(qap.A_at_t, ref.A);
    EXPECT_EQ(qap.B_at_t, ref.B);
    EXPECT_EQ(qap.C_at_t, ref.C);
    EXPECT_EQ(qap.Z_at_t, ref.Z);
    // degree + 1 = 33 powers, t^0 through t^32, checked against a running product.
    ASSERT_EQ(qap.t_powers.size(), qap.degree + 1);
    FieldT power = FieldT::one();
    for (const FieldT& p : qap.t_powers) {
        EXPECT_EQ(p, power);
        power *= t;
    }
}

TEST(QapEvaluation, TermBeyondTheVariablesIsAnError) {
    // With no primary inputs and two auxiliary ones, only variables 1 and 2 exist besides the
    // constant; the constraint names variable 3, one past the end, and evaluation throws
    // std::out_of_range.
    libsnark::r1cs_constraint_system<FieldT> cs;
    cs.auxiliary_input_size = 2;
    cs.add_constraint(
        {libsnark::variable<FieldT>(1), libsnark::variable<FieldT>(2), libsnark::variable<FieldT>(3)});
    EXPECT_THROW(libsnark::r1cs_to_qap_instance_map_with_evaluation(cs, FieldT(5)), std::out_of_range);
}

TEST(KcBatchExp, CommitsEveryNonZeroScalarInBothGroupsWhateverTheChunking) {
    std::mt19937_64 rng(3);
    // 25 scalars with ten nonzero ones at scattered positions, both ends 0 and 24 included.
    std::vector<FieldT> scalars(25, FieldT::zero());
    for (size_t i : {0u, 2u, 3u, 7u, 8u, 11u, 15u, 16u, 20u, 24u}) {
        scalars[i] = groth16_test::random_field(rng);
    }
    const FieldT c2 = FieldT(7);
    const FieldT c1 = FieldT(9);
    const size_t bits = FieldT::size_in_bits();
    // Window tables of width 4 for G2 and 5 for G1, the same widths passed to kc_batch_exp.
    const auto g2_table = libff::get_window_table(bits, 4, G2::one());
    const auto g1_table = libff::get_window_table(bits, 5, G1::one());

    // Limits from 0 to beyond the scalar count; whatever the chunking, indices list exactly the
    // nonzero scalars in ascending order and each value is c2·s in G2 and c1·s in G1.
    for (size_t limit : {0u, 1u, 3u, 4u, 10u, 64u}) {
        const auto kc = libsnark::kc_batch_exp(bits, 4, 5, g2_table, g1_table, c2, c1, scalars, limit);
        EXPECT_EQ(kc.domain_size(), scalars.size()) << "limit " << limit;
        ASSERT_EQ(kc.indices, (std::vector<size_t>{0, 2, 3, 7, 8, 11, 15, 16, 20, 24})) << "limit " << limit;
        ASSERT_EQ(kc.values.size(), kc.indices.size());
        for (size_t k = 0; k < kc.indices.size(); ++k) {
            const FieldT s = scalars[kc.indices[k]];
            EXPECT_EQ(kc.values[k].g2_part, mul(c2 * s, G2::one())) << "limit " << limit << " entry " << k;
            EXPECT_EQ(kc.values[k].g1_part, mul(c1 * s, G1::one())) << "limit " << limit << " entry " << k;
        }
    }

    // Six zero scalars give a commitment of domain size 6 with no entries.
    const auto none =
        libsnark::kc_batch_exp(bits, 4, 5, g2_table, g1_table, c2, c1, std::vector<FieldT>(6), 4);
    EXPECT_EQ(none.domain_size(), 6u);
    EXPECT_TRUE(none.indices.empty());
    EXPECT_TRUE(none.values.empty());
}

// Keys built from known secret values: every point is the predicted multiple of the (recovered) bases.
class FixedTrapdoorKeys : public ::testing::Test {
  protected:
    // Four public inputs with SetUp's 50 constraints make 54, so the QAP degree is 64.
    static constexpr size_t inputs = 4;
    libsnark::protoboard<FieldT> pb;
    FieldT t = FieldT(1234567);
    FieldT alpha = FieldT(11);
    FieldT beta = FieldT(13);
    FieldT gamma = FieldT(17);
    FieldT delta = FieldT(19);

    void SetUp() override { groth16_test::build_synthetic_circuit(pb, inputs, 50, 5); }
};

TEST_F(FixedTrapdoorKeys, EveryKeyPointIsThePredictedMultiple) {
    // trapdoor is a copy; the fixture's t, alpha, beta, gamma and delta keep their values for the
    // checks below.
    libsnark::r1cs_gg_ppzksnark_zok_trapdoor<FieldT> trapdoor{t, alpha, beta, gamma, delta};
    ::testing::internal::CaptureStdout();
    // The generator's report is captured and searched for the printed sizes, the window widths
    // only by prefix.
    const auto keypair =
        libsnark::detail::r1cs_gg_ppzksnark_zok_generator_from_trapdoor<ppT>(pb.constraint_system, trapdoor);
    const std::string printed = ::testing::internal::GetCapturedStdout();

    const size_t n = pb.num_variables();
    for (const std::string& line :
         {"* QAP number of variables: " + std::to_string(n) + "\n", std::string("* QAP pre degree: 50\n"),
          std::string("* QAP degree: 64\n"), std::string("* QAP number of input variables: 4\n"),
          std::string("* G1 window: "), std::string("* G2 window: ")}) {
        EXPECT_NE(printed.find(line), std::string::npos) << line;
    }

    // The secret values are gone.
    for (const FieldT* v : {&trapdoor.t, &trapdoor.alpha, &trapdoor.beta, &trapdoor.gamma, &trapdoor.delta}) {
        EXPECT_TRUE(v->is_zero());
    }

    const auto& pk = keypair.pk;
    const auto& vk = keypair.vk;
    // alpha times the base is alpha_g1, so multiplying by alpha's inverse recovers the G1 base;
    // beta_g2 yields the G2 base the same way.
    const G1 g1 = mul(alpha.inverse(), pk.alpha_g1);
    const G2 g2 = mul(beta.inverse(), pk.beta_g2);
    EXPECT_EQ(pk.beta_g1, mul(beta, g1));
    EXPECT_EQ(pk.delta_g1, mul(delta, g1));
    EXPECT_EQ(pk.delta_g2, mul(delta, g2));
    EXPECT_EQ(vk.alpha_g1, pk.alpha_g1);
    EXPECT_EQ(vk.beta_g2, pk.beta_g2);
    EXPECT_EQ(vk.gamma_g2, mul(gamma, g2));
    EXPECT_EQ(vk.delta_g2, pk.delta_g2);

    const auto domain = libfqfft::get_evaluation_domain<FieldT>(64);
    const auto ref = groth16_test::reference_qap(pb.constraint_system, domain_points(*domain), t);
    const FieldT delta_inv = delta.inverse();
    const FieldT gamma_inv = gamma.inverse();
    // The per-variable combination β·A_i(t) + α·B_i(t) + C_i(t) behind L and gamma_ABC, divided
    // later by δ or γ.
    const auto lifted = [&](size_t i) { return beta * ref.A[i] + alpha * ref.B[i] + ref.C[i]; };

    // A_query is dense: one entry per variable plus the constant, n + 1 in all.
    ASSERT_EQ(pk.A_query.size(), n + 1);
    size_t zero_A = 0;
    std::vector<size_t> nonzero_B;
    for (size_t i = 0; i <= n; ++i) {
        EXPECT_EQ(pk.A_query[i], mul(ref.A[i], g1)) << "A " << i;
        zero_A += ref.A[i].is_zero() ? 1 : 0;
        if (!ref.B[i].is_zero()) {
            nonzero_B.push_back(i);
        }
    }
    // Zero A entries must occur, so the dense check also covers points that are the identity.
    EXPECT_GT(zero_A, 0u) << "the circuit has variables outside every A term";

    // B_query is sparse: its indices are exactly the variables with nonzero B(t), each carrying
    // both a G2 and a G1 part.
    EXPECT_EQ(pk.B_query.domain_size(), n + 1);
    ASSERT_EQ(pk.B_query.indices, nonzero_B);
    for (size_t k = 0; k < nonzero_B.size(); ++k) {
        EXPECT_EQ(pk.B_query.values[k].g2_part, mul(ref.B[nonzero_B[k]], g2)) << "B " << k;
        EXPECT_EQ(pk.B_query.values[k].g1_part, mul(ref.B[nonzero_B[k]], g1)) << "B " << k;
    }

    // m − 1 = 63 entries, entry i being t^i·Z(t)/δ times the G1 base.
    ASSERT_EQ(pk.H_query.size(), 63u);
    FieldT power = ref.Z * delta_inv;
    for (size_t i = 0; i < pk.H_query.size(); ++i) {
        EXPECT_EQ(pk.H_query[i], mul(power, g1)) << "H " << i;
        power *= t;
    }

    // One entry per auxiliary variable, n − 4 of them, starting at variable inputs + 1 = 5.
    ASSERT_EQ(pk.L_query.size(), n - inputs);
    for (size_t i = 0; i < pk.L_query.size(); ++i) {
        EXPECT_EQ(pk.L_query[i], mul(lifted(inputs + 1 + i) * delta_inv, g1)) << "L " << i;
    }

    // The constant term takes variable 0; the four input terms take variables 1 to 4 under indices
    // 0 to 3, each divided by γ.
    EXPECT_EQ(vk.gamma_ABC_g1.constant_term, mul(lifted(0) * gamma_inv, g1));
    EXPECT_EQ(vk.gamma_ABC_g1.domain_size(), inputs);
    ASSERT_EQ(vk.gamma_ABC_g1.input_terms.indices, (std::vector<size_t>{0, 1, 2, 3}));
    for (size_t i = 0; i < inputs; ++i) {
        EXPECT_EQ(vk.gamma_ABC_g1.input_terms.values[i], mul(lifted(i + 1) * gamma_inv, g1)) << "input " << i;
    }
}

TEST(Generator, TwoCallsGiveDifferentKeysOfTheSameShape) {
    libsnark::protoboard<FieldT> pb;
    groth16_test::build_synthetic_circuit(pb, 2, 12, 9);
    // Each call draws fresh secret values, so the points differ while sizes and B_query's nonzero
    // positions, fixed by the circuit, match.
    const auto first = libsnark::r1cs_gg_ppzksnark_zok_generator<ppT>(pb.constraint_system);
    const auto second = libsnark::r1cs_gg_ppzksnark_zok_generator<ppT>(pb.constraint_system);
    EXPECT_NE(first.pk.alpha_g1, second.pk.alpha_g1);
    EXPECT_NE(first.vk.gamma_g2, second.vk.gamma_g2);
    EXPECT_EQ(first.pk.H_query.size(), second.pk.H_query.size());
    EXPECT_EQ(first.pk.B_query.indices, second.pk.B_query.indices);
    EXPECT_EQ(first.pk.L_query.size(), second.pk.L_query.size());
}

TEST(Generator, SystemWithoutConstraintsOrInputsIsRefusedByTheDomainFactory) {
    libsnark::r1cs_constraint_system<FieldT> cs;
    // No constraints and no inputs leave no domain size the factory accepts.
    EXPECT_THROW(libsnark::r1cs_gg_ppzksnark_zok_generator<ppT>(cs), libfqfft::DomainSizeException);
}

}  // namespace
