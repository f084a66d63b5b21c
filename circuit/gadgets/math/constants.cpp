/*
 * Pins the circuit's fixed numbers to protoboard variables. The constructor allocates one variable
 * per constant and checks that the field has the expected width. table() pairs each variable with
 * its value, and it is the single list that both generate_r1cs_constraints and
 * generate_r1cs_witness walk, so the two always cover the same constants with the same values.
 * `values` gives indexed access to zero through ten for gadgets that pick a constant by its
 * number.
 */
#include "circuit/gadgets/math/constants.hpp"

#include "ethsnarks/src/utils.hpp"
#include "kestro/utils/failure.hpp"
#include "libff/algebra/fields/bigint.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"

namespace pelm {

namespace {

// Parses a base-10 string into a bigint first, because maxAmount (2^96 − 1) is too wide to pass as
// a 64-bit integer.
FieldT decimal(const char* text) {
    return FieldT(libff::bigint<FieldT::num_limbs>(text));
}

}  // namespace

Constants::Constants(ProtoboardT& pb, const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix),
      zero(ethsnarks::make_variable(pb, "")),
      one(ethsnarks::make_variable(pb, "")),
      two(ethsnarks::make_variable(pb, "")),
      three(ethsnarks::make_variable(pb, "")),
      four(ethsnarks::make_variable(pb, "")),
      five(ethsnarks::make_variable(pb, "")),
      six(ethsnarks::make_variable(pb, "")),
      seven(ethsnarks::make_variable(pb, "")),
      eight(ethsnarks::make_variable(pb, "")),
      nine(ethsnarks::make_variable(pb, "")),
      ten(ethsnarks::make_variable(pb, "")),
      _1000(ethsnarks::make_variable(pb, "")),
      _1001(ethsnarks::make_variable(pb, "")),
      _10000(ethsnarks::make_variable(pb, "")),
      _100000(ethsnarks::make_variable(pb, "")),
      fixedBase(ethsnarks::make_variable(pb, "")),
      maxAmount(ethsnarks::make_variable(pb, "")),
      txTypeTransfer(ethsnarks::make_variable(pb, "")),
      txTypeWithdrawal(ethsnarks::make_variable(pb, "")) {
    // These checks tie the bit-width constants to the field in use, since other gadgets derive
    // range limits from them; LeqGadget, for one, bounds its n by NUM_BITS_FIELD_CAPACITY.
    CHECK_OP(NUM_BITS_MAX_VALUE, ==, FieldT::size_in_bits());
    CHECK_OP(NUM_BITS_FIELD_CAPACITY, ==, FieldT::capacity());
    // Only zero to ten go here, so the size of `values` caps how many consecutive small numbers
    // callers can index. Int2IndexArrayExpanderGadget checks its maxBits against this size.
    values = {zero, one, two, three, four, five, six, seven, eight, nine, ten};
}

// The list is rebuilt on each call. txTypeTransfer and `three` share the value 3 but are separate
// variables, and each gets its own constraint.
std::vector<Constants::Entry> Constants::table() const {
    return {{zero, FieldT(0)},
            {one, FieldT(1)},
            {two, FieldT(2)},
            {three, FieldT(3)},
            {four, FieldT(4)},
            {five, FieldT(5)},
            {six, FieldT(6)},
            {seven, FieldT(7)},
            {eight, FieldT(8)},
            {nine, FieldT(9)},
            {ten, FieldT(10)},
            {_1000, FieldT(1000)},
            {_1001, FieldT(1001)},
            {_10000, FieldT(10000)},
            {_100000, FieldT(100000)},
            {fixedBase, decimal("1000000000000000000")},
            {maxAmount, decimal("79228162514264337593543950335")},
            {txTypeTransfer, FieldT(3)},
            {txTypeWithdrawal, FieldT(2)}};
}

void Constants::generate_r1cs_constraints() {
    for (const Entry& entry : table()) {
        // variable × 1 = value is linear, so it fixes the variable exactly. The witness writes the
        // same value from the same table, so the two always agree.
        pb.constraint_system.add_constraint(libsnark::r1cs_constraint<FieldT>(
            entry.variable, LinearCombinationT(FieldT::one()), LinearCombinationT(entry.value)));
    }
}

void Constants::generate_r1cs_witness() {
    for (const Entry& entry : table()) {
        pb.val(entry.variable) = entry.value;
    }
}

}  // namespace pelm
