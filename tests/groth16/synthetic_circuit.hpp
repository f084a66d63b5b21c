#ifndef TESTS_GROTH16_SYNTHETIC_CIRCUIT_HPP_
#define TESTS_GROTH16_SYNTHETIC_CIRCUIT_HPP_

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"
#include "libff/algebra/fields/bigint.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"

namespace groth16_test {

using FieldT = libff::mcl_bn128_Fr;

// A pseudo-random field element (four random limbs reduced modulo r).
inline FieldT random_field(std::mt19937_64& rng) {
    libff::bigint<4> b;
    for (auto& limb : b.data) {
        limb = rng();
    }
    return FieldT(b);
}

// Fills an empty protoboard with a satisfied system of exactly `constraints` constraints over `inputs`
// public inputs, deterministic in `seed`. The constraints cycle through four shapes so that a proof meets
// every case of the queries: products of earlier variables, a linear combination with a constant times
// one, a boolean (values 0 and 1 in A and B and among the witness), and a product whose result appears
// only in C (its variable has no A and no B value, so the nozk key drops it).
inline void build_synthetic_circuit(libsnark::protoboard<FieldT>& pb, size_t inputs, size_t constraints,
                                    uint64_t seed) {
    using libsnark::linear_combination;
    using libsnark::pb_variable;
    std::mt19937_64 rng(seed);
    std::vector<pb_variable<FieldT>> operands;
    for (size_t i = 0; i < inputs; ++i) {
        pb_variable<FieldT> x;
        x.allocate(pb);
        pb.val(x) = random_field(rng);
        operands.push_back(x);
    }
    if (operands.empty()) {
        pb_variable<FieldT> seed_var;
        seed_var.allocate(pb);
        pb.val(seed_var) = random_field(rng);
        operands.push_back(seed_var);
    }
    const auto pick = [&]() { return operands[rng() % operands.size()]; };
    for (size_t i = 0; i < constraints; ++i) {
        pb_variable<FieldT> z;
        z.allocate(pb);
        switch (i % 4) {
            case 0: {
                const pb_variable<FieldT> a = pick();
                const pb_variable<FieldT> b = pick();
                pb.val(z) = pb.val(a) * pb.val(b);
                pb.constraint_system.add_constraint({a, b, z});
                operands.push_back(z);
                break;
            }
            case 1: {
                const pb_variable<FieldT> a = pick();
                const pb_variable<FieldT> b = pick();
                pb.val(z) = pb.val(a) + FieldT(3) * pb.val(b) + FieldT(5);
                linear_combination<FieldT> sum(a);
                sum.add_term(b, 3);
                sum = sum + linear_combination<FieldT>(5L);
                pb.constraint_system.add_constraint({sum, linear_combination<FieldT>(1L), z});
                operands.push_back(z);
                break;
            }
            case 2: {
                pb.val(z) = (rng() & 1) != 0 ? FieldT::one() : FieldT::zero();
                pb.constraint_system.add_constraint(
                    {z, linear_combination<FieldT>(1L) - linear_combination<FieldT>(z),
                     linear_combination<FieldT>()});
                operands.push_back(z);
                break;
            }
            default: {
                const pb_variable<FieldT> a = pick();
                const pb_variable<FieldT> b = pick();
                pb.val(z) = pb.val(a) * pb.val(b);
                pb.constraint_system.add_constraint({a, b, z});
                break;
            }
        }
    }
    pb.set_input_sizes(inputs);
}

}  // namespace groth16_test

#endif  // TESTS_GROTH16_SYNTHETIC_CIRCUIT_HPP_
