#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_POINT_TYPES_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_POINT_TYPES_HPP_

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"

namespace ethsnarks {

/// The names under which the proof and key formats handle the points of keys and proofs.
using G1T = libff::mcl_bn128_G1;
using G2T = libff::mcl_bn128_G2;

}  // namespace ethsnarks

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_POINT_TYPES_HPP_
