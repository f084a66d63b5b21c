#ifndef ETHSNARKS_JUBJUB_PARAMS_HPP_
#define ETHSNARKS_JUBJUB_PARAMS_HPP_

#include "ethsnarks/src/ethsnarks.hpp"

namespace ethsnarks {
namespace jubjub {

/// The Baby-Jubjub curve a·x² + y² = 1 + d·x²·y² over FieldT and its signature base point. A plain
/// record filled by its owner (the block circuit); the gadgets and native points keep or take it by const
/// reference, so it must outlive every gadget built on it. Only read afterwards: any number of threads may
/// share it.
///
/// The gadgets rely on a being a square and d a non-square in the field: then the addition law has no
/// zero denominators for points on the curve.
struct Params {
    FieldT base_x;  // x of the signature base point B
    FieldT base_y;  // y of B
    FieldT a;       // twisted Edwards coefficient a
    FieldT d;       // twisted Edwards coefficient d
    FieldT A;       // Montgomery coefficient 2·(a + d)/(a − d); nothing reads it
    FieldT scale;   // factor of the Montgomery and Edwards coordinate maps
};

}  // namespace jubjub
}  // namespace ethsnarks

#endif  // ETHSNARKS_JUBJUB_PARAMS_HPP_
