#ifndef ETHSNARKS_JUBJUB_VARIABLE_POINT_HPP_
#define ETHSNARKS_JUBJUB_VARIABLE_POINT_HPP_

#include "ethsnarks/src/ethsnarks.hpp"

namespace ethsnarks {
namespace jubjub {

/// The coordinates of a curve point as two circuit variables. A plain pair of indices: it owns nothing
/// and checks nothing.
struct VariablePointT {
    VariableT x;
    VariableT y;
};

}  // namespace jubjub
}  // namespace ethsnarks

#endif  // ETHSNARKS_JUBJUB_VARIABLE_POINT_HPP_
