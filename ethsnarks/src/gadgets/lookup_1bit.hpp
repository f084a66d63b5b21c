#ifndef ETHSNARKS_GADGETS_LOOKUP_1BIT_HPP_
#define ETHSNARKS_GADGETS_LOOKUP_1BIT_HPP_

#include <string>
#include <vector>

#include "ethsnarks/src/ethsnarks.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"

namespace ethsnarks {

/// Adds (c[0] + (c[1] − c[0])·b) · 1 = r: r is c[0] when b is 0 and c[1] when b is 1. A holds exactly two
/// terms, c[0] on the constant variable and c[1] − c[0] on b (kept when zero). b is not constrained to
/// be a bit here; the caller does that. c must hold two entries.
void lookup_1bit_constraints(ProtoboardT& pb, const std::vector<FieldT>& c, const VariableT& b,
                             const VariableT& r, const std::string& annotation_prefix);

/// Makes a new variable equal to one of two constants, chosen by a bit: one variable, one constraint.
class lookup_1bit_gadget : public libsnark::gadget<FieldT> {
  public:
    const std::vector<FieldT> c;
    const VariableT b;
    VariableT r;

    /// Allocates `r`, then requires exactly two constants (process-ending check: circuit code chooses
    /// the table).
    lookup_1bit_gadget(ProtoboardT& pb, std::vector<FieldT> in_constants, VariableT bit,
                       const std::string& annotation_prefix);

    void generate_r1cs_constraints();

    /// r := c[value of b]. Throws libsnark::WitnessError when b's value is neither 0 nor 1.
    void generate_r1cs_witness();

    const VariableT& result() const { return r; }
};

}  // namespace ethsnarks

#endif  // ETHSNARKS_GADGETS_LOOKUP_1BIT_HPP_
