#ifndef ETHSNARKS_GADGETS_POSEIDON_FIFTH_POWER_GADGET_HPP_
#define ETHSNARKS_GADGETS_POSEIDON_FIFTH_POWER_GADGET_HPP_

#include <string>

#include "ethsnarks/src/ethsnarks.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace ethsnarks {

/// The Poseidon S-box x ↦ x⁵ in three multiplications: x2 = x·x, x4 = x2·x2, x5 = x·x4. The input x is a
/// linear combination handed to each operation, not a member, so one S-box serves any input the round
/// lays out for it.
class FifthPower_gadget : public libsnark::gadget<FieldT> {
  public:
    VariableT x2;
    VariableT x4;
    VariableT x5;

    /// Allocates x2, x4 and x5 in this order on `pb`.
    FifthPower_gadget(ProtoboardT& pb, const std::string& annotation_prefix);

    /// Adds (x, x, x2), (x2, x2, x4) and (x, x4, x5) in this order.
    void generate_r1cs_constraints(const libsnark::linear_combination<FieldT>& x) const;

    /// Writes x², x⁴ and x⁵ through the protoboard's value access: on a template protoboard these are the
    /// calling thread's own values, so any number of threads may run this on one S-box at once.
    void generate_r1cs_witness(const FieldT& x) const;
};

}  // namespace ethsnarks

#endif  // ETHSNARKS_GADGETS_POSEIDON_FIFTH_POWER_GADGET_HPP_
