#ifndef LIBSNARK_GADGETLIB1_R1CS_CONSTRAINT_HPP_
#define LIBSNARK_GADGETLIB1_R1CS_CONSTRAINT_HPP_

#include "libsnark/gadgetlib1/variable.hpp"

namespace libsnark {

/// A constraint a · b = c as gadgets write it; it only carries the three combinations to
/// r1cs_constraint_system::add_constraint, which stores them in compact form.
template <typename FieldT>
struct r1cs_constraint {
    linear_combination<FieldT> a;
    linear_combination<FieldT> b;
    linear_combination<FieldT> c;

    r1cs_constraint(const linear_combination<FieldT>& a, const linear_combination<FieldT>& b,
                    const linear_combination<FieldT>& c)
        : a(a), b(b), c(c) {}
};

}  // namespace libsnark

#endif  // LIBSNARK_GADGETLIB1_R1CS_CONSTRAINT_HPP_
