#ifndef LIBSNARK_GADGETLIB1_ICONSTRAINT_HPP_
#define LIBSNARK_GADGETLIB1_ICONSTRAINT_HPP_

#include <vector>

#include "libsnark/gadgetlib1/linear_combination_light.hpp"

namespace libsnark {

/// A rank-1 constraint A · B = C as the constraint system stores it. Consumers read constraints only
/// through this interface; `get*` and `evaluate*` only read and may be called from many threads at once.
template <typename FieldT>
class IConstraint {
  public:
    virtual ~IConstraint() = default;

    /// A, B or C as compact terms, with the indices of the protoboard holding the constraint.
    virtual linear_combination_light getA() const = 0;
    virtual linear_combination_light getB() const = 0;
    virtual linear_combination_light getC() const = 0;

    /// The value of A, B or C on the full assignment `values` (entry i the value of variable i), which
    /// must cover every index of the constraint. Allocates nothing.
    virtual FieldT evaluateA(const std::vector<FieldT>& values) const = 0;
    virtual FieldT evaluateB(const std::vector<FieldT>& values) const = 0;
    virtual FieldT evaluateC(const std::vector<FieldT>& values) const = 0;

    /// Exchanges A and B. Writes: only while no thread reads the constraint.
    virtual void swapAB() = 0;
};

}  // namespace libsnark

#endif  // LIBSNARK_GADGETLIB1_ICONSTRAINT_HPP_
