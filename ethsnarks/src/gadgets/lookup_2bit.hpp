#ifndef ETHSNARKS_GADGETS_LOOKUP_2BIT_HPP_
#define ETHSNARKS_GADGETS_LOOKUP_2BIT_HPP_

#include <string>
#include <vector>

#include "ethsnarks/src/ethsnarks.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"

namespace ethsnarks {

/// Adds b0 · ((c1 − c0) + b1·(c3 − c2 − c1 + c0)) = r − c0 − b1·(c2 − c0), which holds for bits b0 = b[0],
/// b1 = b[1] exactly when r = c[b0 + 2·b1]. Binds the two sides to two new linear-combination slots of
/// pb. The bits are constrained by the caller. c holds four entries and b two (process-ending checks).
void lookup_2bit_constraints(ProtoboardT& pb, const std::vector<FieldT>& c, const VariableArrayT& b,
                             const VariableT& r, const std::string& annotation_prefix);

/// Makes a new variable equal to one of four constants, chosen by two bits (element 0 the low bit): one
/// variable, one constraint.
class lookup_2bit_gadget : public libsnark::gadget<FieldT> {
  public:
    const std::vector<FieldT> c;
    const VariableArrayT b;
    VariableT r;

    /// Allocates `r`, then requires four constants and two bits (process-ending checks: circuit code
    /// chooses both).
    lookup_2bit_gadget(ProtoboardT& pb, std::vector<FieldT> in_constants, VariableArrayT bits,
                       const std::string& annotation_prefix);

    void generate_r1cs_constraints();

    /// r := c[b0 + 2·b1]. Throws libsnark::WitnessError when a bit's value is neither 0 nor 1.
    void generate_r1cs_witness();

    const VariableT& result() const { return r; }
};

}  // namespace ethsnarks

#endif  // ETHSNARKS_GADGETS_LOOKUP_2BIT_HPP_
