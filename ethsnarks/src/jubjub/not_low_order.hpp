#ifndef ETHSNARKS_JUBJUB_NOT_LOW_ORDER_HPP_
#define ETHSNARKS_JUBJUB_NOT_LOW_ORDER_HPP_

#include <string>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/gadgets/isnonzero.hpp"
#include "ethsnarks/src/jubjub/params.hpp"
#include "ethsnarks/src/jubjub/point_doubler.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"

namespace ethsnarks {
namespace jubjub {

/// Requires that 8·P has a non-zero x. The only curve points with x = 0 are (0, 1) and (0, −1), so this
/// rejects the identity and every point whose order divides 8. Three doublers (6 variables and 6
/// constraints each), a non-zero test of x(8P) (2 and 3), then (non-zero result) · 1 = 1: 20 variables,
/// 22 constraints. Holds `params` by reference through its doublers; movable.
class NotLowOrder : public libsnark::gadget<FieldT> {
  public:
    PointDoubler p2;
    PointDoubler p4;
    PointDoubler p8;
    IsNonZero x8_nonzero;

    NotLowOrder(ProtoboardT& pb, const Params& params, VariableT x, VariableT y,
                const std::string& annotation_prefix);

    void generate_r1cs_constraints();

    /// Always completes; a low-order point leaves the last constraint unsatisfied.
    void generate_r1cs_witness();
};

}  // namespace jubjub
}  // namespace ethsnarks

#endif  // ETHSNARKS_JUBJUB_NOT_LOW_ORDER_HPP_
