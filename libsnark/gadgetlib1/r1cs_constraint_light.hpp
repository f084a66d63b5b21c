/*
 * Holds three compact term lists of (variable index, index of the coefficient in the process-wide
 * ConstantStorage) and answers the IConstraint queries straight from them. The getters hand out
 * copies, evaluation reads `values` at the stored indices with no translation, and swapAB
 * exchanges A and B in place.
 */
#ifndef LIBSNARK_GADGETLIB1_R1CS_CONSTRAINT_LIGHT_HPP_
#define LIBSNARK_GADGETLIB1_R1CS_CONSTRAINT_LIGHT_HPP_

#include <utility>
#include <vector>

#include "libsnark/gadgetlib1/iconstraint.hpp"
#include "libsnark/gadgetlib1/linear_combination_light.hpp"

namespace libsnark {

/// A constraint that owns its three compact term lists; every constraint added through
/// r1cs_constraint_system::add_constraint is one of these.
template <typename FieldT>
class r1cs_constraint_light : public IConstraint<FieldT> {
  public:
    linear_combination_light a;
    linear_combination_light b;
    linear_combination_light c;

    r1cs_constraint_light(linear_combination_light a, linear_combination_light b, linear_combination_light c)
        : a(std::move(a)), b(std::move(b)), c(std::move(c)) {}

    // Returns a copy of the list. The evaluate methods read the terms without copying them.
    linear_combination_light getA() const override { return a; }
    linear_combination_light getB() const override { return b; }
    linear_combination_light getC() const override { return c; }

    FieldT evaluateA(const std::vector<FieldT>& values) const override { return a.evaluate(values); }
    FieldT evaluateB(const std::vector<FieldT>& values) const override { return b.evaluate(values); }
    FieldT evaluateC(const std::vector<FieldT>& values) const override { return c.evaluate(values); }

    // Affects only this constraint. An instance's swapAB instead goes through its translator,
    // which swaps the shared master constraints.
    void swapAB() override { std::swap(a, b); }
};

}  // namespace libsnark

#endif  // LIBSNARK_GADGETLIB1_R1CS_CONSTRAINT_LIGHT_HPP_
