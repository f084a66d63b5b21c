/*
 * Builds a circuit for k·B with B fixed at construction, by 2-bit windows. Window i gets constant
 * tables of the x and y coordinates of 0, 1, 2 and 3 times 4^i·B, each indexed by two scalar bits
 * through a lookup_2bit_gadget. A chain of PointAdders then sums the selected points. Lookups must
 * be witnessed before the adders, since the adders read the lookup results.
 */
#include "ethsnarks/src/jubjub/fixed_base_mul.hpp"

#include "ethsnarks/src/jubjub/edwards_point.hpp"
#include "libff/common/invariant.hpp"

namespace ethsnarks {
namespace jubjub {

// Out-of-class definition of the static constexpr member, needed when it is odr-used before C++17.
constexpr size_t fixed_base_mul::window_size_bits;

fixed_base_mul::fixed_base_mul(ProtoboardT& pb, const Params& params, const FieldT& base_x,
                               const FieldT& base_y, const VariableArrayT& in_scalar,
                               const std::string& annotation_prefix)
    : gadget(pb, annotation_prefix) {
    libff::enforce_invariant((in_scalar.size() % window_size_bits) == 0,
                             "(in_scalar.size() % window_size_bits) == 0");
    // This check also keeps windows − 1 below from wrapping around as a size_t.
    libff::enforce_invariant(!in_scalar.empty(), "!in_scalar.empty()");
    const size_t windows = in_scalar.size() / window_size_bits;
    lookups_x.reserve(windows);
    lookups_y.reserve(windows);
    adders.reserve(windows - 1);

    EdwardsPoint window_base(base_x, base_y);
    for (size_t i = 0; i < windows; ++i) {
        // Entry 0 is the identity (0, 1), so a window of zero bits adds nothing.
        std::vector<FieldT> table_x{FieldT::zero()};
        std::vector<FieldT> table_y{FieldT::one()};
        EdwardsPoint multiple = window_base;
        // After three additions, multiple is 4·window_base, which becomes the next window's base.
        // For example, window 1 holds 0, 4B, 8B and 12B.
        for (int j = 0; j < 3; ++j) {
            table_x.push_back(multiple.x);
            table_y.push_back(multiple.y);
            multiple = multiple.add(window_base, params);
        }
        // Bit 2i is the low bit and bit 2i + 1 the high bit of this window's index.
        const VariableArrayT window_bits{in_scalar[2 * i], in_scalar[2 * i + 1]};
        lookups_x.emplace_back(pb, table_x, window_bits, "");
        lookups_y.emplace_back(pb, table_y, window_bits, "");
        window_base = multiple;
    }

    for (size_t l = 1; l < windows; ++l) {
        // The first adder joins windows 0 and 1; each later one adds window l to the running sum.
        if (l == 1) {
            adders.emplace_back(pb, params, lookups_x[0].result(), lookups_y[0].result(),
                                lookups_x[1].result(), lookups_y[1].result(), "");
        } else {
            adders.emplace_back(pb, params, adders.back().result_x(), adders.back().result_y(),
                                lookups_x[l].result(), lookups_y[l].result(), "");
        }
    }
}

void fixed_base_mul::generate_r1cs_constraints() {
    for (lookup_2bit_gadget& lookup : lookups_x) {
        lookup.generate_r1cs_constraints();
    }
    for (lookup_2bit_gadget& lookup : lookups_y) {
        lookup.generate_r1cs_constraints();
    }
    for (PointAdder& adder : adders) {
        adder.generate_r1cs_constraints();
    }
}

// Lookups come first because every adder reads their results.
void fixed_base_mul::generate_r1cs_witness() {
    for (lookup_2bit_gadget& lookup : lookups_x) {
        lookup.generate_r1cs_witness();
    }
    for (lookup_2bit_gadget& lookup : lookups_y) {
        lookup.generate_r1cs_witness();
    }
    for (PointAdder& adder : adders) {
        adder.generate_r1cs_witness();
    }
}

}  // namespace jubjub
}  // namespace ethsnarks
