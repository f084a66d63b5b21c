/*
 * Selects one of two constants by a bit. The constraint function adds r = c[0] + (c[1] − c[0])·b
 * as one product with 1; the gadget allocates r, wires that constraint and fills r from b's value.
 */
#include "ethsnarks/src/gadgets/lookup_1bit.hpp"

#include <utility>

#include "libff/common/invariant.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/variable.hpp"
#include "libsnark/gadgetlib1/witness_error.hpp"

namespace ethsnarks {

using LC = libsnark::linear_combination<FieldT>;

void lookup_1bit_constraints(ProtoboardT& pb, const std::vector<FieldT>& c, const VariableT& b,
                             const VariableT& r, const std::string& annotation_prefix) {
    static_cast<void>(annotation_prefix);
    // Example: with c = {5, 9}, b = 1 gives 5 + 9 − 5 = 9 and b = 0 gives 5, so r must equal the
    // chosen constant.
    pb.constraint_system.add_constraint(
        libsnark::r1cs_constraint<FieldT>((c[0] + c[1] * b) + LC(-(c[0] * b)), LC(1), LC(r)));
}

lookup_1bit_gadget::lookup_1bit_gadget(ProtoboardT& pb, std::vector<FieldT> in_constants, VariableT bit,
                                       const std::string& annotation_prefix)
    : gadget(pb, annotation_prefix), c(std::move(in_constants)), b(bit) {
    r.allocate(pb);
    // Runs after r is allocated; a wrong table size ends the process rather than throwing.
    libff::enforce_invariant(c.size() == 2, "in_constants.size() == 2");
}

void lookup_1bit_gadget::generate_r1cs_constraints() {
    lookup_1bit_constraints(pb, c, b, r, annotation_prefix);
}

void lookup_1bit_gadget::generate_r1cs_witness() {
    const FieldT bit = pb.val(b);
    if (bit.is_zero()) {
        pb.val(r) = c[0];
    } else if (bit == FieldT::one()) {
        pb.val(r) = c[1];
    } else {
        // Any other value of b leaves r unwritten.
        throw libsnark::WitnessError("lookup selector is not a bit (0 or 1)");
    }
}

}  // namespace ethsnarks
