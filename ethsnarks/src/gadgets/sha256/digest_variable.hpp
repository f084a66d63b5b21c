#ifndef ETHSNARKS_GADGETS_SHA256_DIGEST_VARIABLE_HPP_
#define ETHSNARKS_GADGETS_SHA256_DIGEST_VARIABLE_HPP_

#include <cstdint>
#include <string>

#include "libsnark/gadgetlib1/gadget.hpp"
#include "libsnark/gadgetlib1/gadgets/boolean_constraint.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"

namespace libsnark {

/// A digest or chaining value as `digest_size` bit variables in FIPS order (element 0 the most significant
/// bit of the first byte). Its values come from the gadget that produces them; there is no witness step.
/// Copies name the same variables.
template <typename FieldT>
class digest_variable : public gadget<FieldT> {
  public:
    uint64_t digest_size;
    pb_variable_array<FieldT> bits;

    /// Allocates `digest_size` fresh variables in order.
    digest_variable(protoboard<FieldT>& pb, uint64_t digest_size, const std::string& annotation_prefix)
        : gadget<FieldT>(pb, annotation_prefix), digest_size(digest_size) {
        bits.allocate(pb, digest_size);
    }

    /// One booleanity constraint per bit, in order.
    void generate_r1cs_constraints() {
        for (const pb_variable<FieldT>& bit : bits) {
            generate_boolean_r1cs_constraint<FieldT>(this->pb, bit);
        }
    }
};

}  // namespace libsnark

#endif  // ETHSNARKS_GADGETS_SHA256_DIGEST_VARIABLE_HPP_
