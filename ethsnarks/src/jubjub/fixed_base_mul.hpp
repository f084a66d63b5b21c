#ifndef ETHSNARKS_JUBJUB_FIXED_BASE_MUL_HPP_
#define ETHSNARKS_JUBJUB_FIXED_BASE_MUL_HPP_

#include <cstddef>
#include <string>
#include <vector>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/gadgets/lookup_2bit.hpp"
#include "ethsnarks/src/jubjub/params.hpp"
#include "ethsnarks/src/jubjub/point_adder.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"

namespace ethsnarks {
namespace jubjub {

/// k·B for a base point B = (base_x, base_y) known when the circuit is built and a scalar k given as n bit
/// variables, least significant first. Window i holds bits 2i (weight 1) and 2i + 1 (weight 2) and selects
/// j·4^i·B, j = 0..3, from constant tables by two lookups (x and y); w − 1 adders sum the w = n/2 windows.
/// 9·w − 7 variables and as many constraints (1136 for n = 254).
///
/// Variables: each window's x lookup result, then its y lookup result; then the adders. Constraints: all
/// x lookups, then all y lookups, then all adders. Neither the bits nor B are checked. The tables cost
/// three native additions per window at construction. Holds `params` by reference through its adders;
/// movable.
class fixed_base_mul : public libsnark::gadget<FieldT> {
  public:
    static constexpr size_t window_size_bits = 2;

    std::vector<PointAdder> adders;
    std::vector<lookup_2bit_gadget> lookups_x;
    std::vector<lookup_2bit_gadget> lookups_y;

    /// Requires an even, non-zero number of bits (process-ending checks
    /// "(in_scalar.size() % window_size_bits) == 0" and "!in_scalar.empty()": circuit code chooses the
    /// width). With a single window (two bits) the result is that window's lookup pair.
    fixed_base_mul(ProtoboardT& pb, const Params& params, const FieldT& base_x, const FieldT& base_y,
                   const VariableArrayT& in_scalar, const std::string& annotation_prefix);

    void generate_r1cs_constraints();

    /// Computes every owned value from the bits' values. Throws libsnark::WitnessError when a bit's value
    /// is neither 0 nor 1 (the lookups cannot select an entry then).
    void generate_r1cs_witness();

    const VariableT& result_x() const {
        return adders.empty() ? lookups_x.front().result() : adders.back().result_x();
    }
    const VariableT& result_y() const {
        return adders.empty() ? lookups_y.front().result() : adders.back().result_y();
    }
};

}  // namespace jubjub
}  // namespace ethsnarks

#endif  // ETHSNARKS_JUBJUB_FIXED_BASE_MUL_HPP_
