/*
 * Derives all five order bits from one libsnark comparison, which writes lt and leq. From those,
 * gt is the negation of leq, gte is the negation of lt, and eq is leq AND gte. The derived gadgets
 * read lt and leq, so the comparison's constraints and witness come first.
 */
#include "circuit/gadgets/math/leq_gadget.hpp"

#include "circuit/gadgets/math/constants.hpp"
#include "ethsnarks/src/utils.hpp"
#include "kestro/utils/failure.hpp"

namespace pelm {

LeqGadget::LeqGadget(ProtoboardT& pb, const VariableT& A, const VariableT& B, size_t n,
                     const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix),
      _lt(ethsnarks::make_variable(pb, "")),
      _leq(ethsnarks::make_variable(pb, "")),
      comparison(pb, n, A, B, _lt, _leq, ""),
      _gt(pb, _leq, ""),
      _gte(pb, _lt, ""),
      _eq(pb, {_leq, _gte.result()}, "") {
    // The comparison works on n + 1 bits, so n + 1 must fit within the bits that always lie below
    // the modulus. For example, n = 252 passes and n = 253 fails.
    CHECK_OP(n + 1, <=, NUM_BITS_FIELD_CAPACITY);
}

void LeqGadget::generate_r1cs_constraints() {
    comparison.generate_r1cs_constraints();
    _gt.generate_r1cs_constraints(true);
    _gte.generate_r1cs_constraints(true);
    // Example: A = B = 3 gives lt 0, leq 1, gte 1, so eq = 1 · 1 = 1. A = 2, B = 3 gives lt 1, gte
    // 0, so eq = 0.
    _eq.generate_r1cs_constraints();
}

void LeqGadget::generate_r1cs_witness() {
    comparison.generate_r1cs_witness();
    _gt.generate_r1cs_witness();
    _gte.generate_r1cs_witness();
    _eq.generate_r1cs_witness();
}

}  // namespace pelm
