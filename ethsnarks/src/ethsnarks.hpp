#ifndef ETHSNARKS_ETHSNARKS_HPP_
#define ETHSNARKS_ETHSNARKS_HPP_

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"

namespace ethsnarks {

/// The names the gadgets of this library use for the scalar field and the constraint layer's types.
using FieldT = libff::mcl_bn128_Fr;
using ProtoboardT = libsnark::protoboard<FieldT>;
using VariableT = libsnark::pb_variable<FieldT>;
using VariableArrayT = libsnark::pb_variable_array<FieldT>;

}  // namespace ethsnarks

#endif  // ETHSNARKS_ETHSNARKS_HPP_
