#ifndef CIRCUIT_UTILS_CIRCUIT_TYPES_HPP_
#define CIRCUIT_UTILS_CIRCUIT_TYPES_HPP_

#include "ethsnarks/src/ethsnarks.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace pelm {

/// The scalar field and constraint-layer types every rollup circuit is written in.
using FieldT = ethsnarks::FieldT;
using ProtoboardT = ethsnarks::ProtoboardT;
using VariableT = ethsnarks::VariableT;
using VariableArrayT = ethsnarks::VariableArrayT;
using LinearCombinationT = libsnark::linear_combination<FieldT>;
using GadgetT = libsnark::gadget<FieldT>;

}  // namespace pelm

#endif  // CIRCUIT_UTILS_CIRCUIT_TYPES_HPP_
