#ifndef LIBSNARK_GADGETLIB1_GADGETS_BOOLEAN_CONSTRAINT_HPP_
#define LIBSNARK_GADGETLIB1_GADGETS_BOOLEAN_CONSTRAINT_HPP_

#include <string>

#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace libsnark {

/// Adds lc · (1 - lc) = 0, which holds exactly when lc's value is 0 or 1. For a variable v the sides are
/// [(v, one)], [(0, one), (v, -one)] and [(0, zero)]. The annotation is ignored.
template <typename FieldT>
void generate_boolean_r1cs_constraint(protoboard<FieldT>& pb, const pb_linear_combination<FieldT>& lc,
                                      const std::string& annotation = "") {
    static_cast<void>(annotation);
    pb.constraint_system.add_constraint(
        r1cs_constraint<FieldT>(lc, linear_combination<FieldT>(1) - lc, linear_combination<FieldT>(0)));
}

}  // namespace libsnark

#endif  // LIBSNARK_GADGETLIB1_GADGETS_BOOLEAN_CONSTRAINT_HPP_
