/*
 * Selects one of four constants by two bits with a single quadratic constraint, b0 · p = q. Here p
 * = s + t·b1 and q = r − c0 − u·b1. The gadget allocates r, checks both sizes, adds that
 * constraint and writes r from the bits' values.
 */
#include "ethsnarks/src/gadgets/lookup_2bit.hpp"

#include <utility>

#include "libff/common/invariant.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace ethsnarks {

using LC = libsnark::linear_combination<FieldT>;

void lookup_2bit_constraints(ProtoboardT& pb, const std::vector<FieldT>& c, const VariableArrayT& b,
                             const VariableT& r, const std::string& annotation_prefix) {
    static_cast<void>(annotation_prefix);
    libff::enforce_invariant(c.size() == 4, "in_constants.size() == 4");
    libff::enforce_invariant(b.size() == 2, "bits.size() == 2");
    // Example: with c = {1, 4, 6, 11}, t = 2, s = 3 and u = −5. Bits (1, 1) give 5 = r − 6, so r =
    // 11. Bits (0, 1) give 0 = r − 6, so r = 6 = c[2].
    const FieldT t = c[3] - c[2] - c[1] + c[0];
    const FieldT s = c[1] - c[0];
    const FieldT u = c[0] - c[2];

    libsnark::pb_linear_combination<FieldT> p;
    p.assign(pb, s + t * b[1]);
    libsnark::pb_linear_combination<FieldT> q;
    q.assign(pb, (LC(-c[0]) + LC(r)) + LC(u * b[1]));
    pb.constraint_system.add_constraint(libsnark::r1cs_constraint<FieldT>(p, LC(b[0]), q));
}

lookup_2bit_gadget::lookup_2bit_gadget(ProtoboardT& pb, std::vector<FieldT> in_constants, VariableArrayT bits,
                                       const std::string& annotation_prefix)
    : gadget(pb, annotation_prefix), c(std::move(in_constants)), b(std::move(bits)) {
    r.allocate(pb);
    libff::enforce_invariant(c.size() == 4, "in_constants.size() == 4");
    libff::enforce_invariant(b.size() == 2, "bits.size() == 2");
}

void lookup_2bit_gadget::generate_r1cs_constraints() {
    lookup_2bit_constraints(pb, c, b, r, annotation_prefix);
}

void lookup_2bit_gadget::generate_r1cs_witness() {
    // b[0] is the low bit, so bits (1, 0) give index 1 and (0, 1) give index 2.
    const unsigned long i = b.get_field_element_from_bits(pb).as_ulong();
    pb.val(r) = c[i];
}

}  // namespace ethsnarks
