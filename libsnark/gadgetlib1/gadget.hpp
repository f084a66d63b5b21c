#ifndef LIBSNARK_GADGETLIB1_GADGET_HPP_
#define LIBSNARK_GADGETLIB1_GADGET_HPP_

#include <string>

#include "libsnark/gadgetlib1/protoboard.hpp"

namespace libsnark {

/// Base of every gadget: the protoboard it is built on and its annotation (kept, never used).
///
/// Life cycle of every gadget: the constructor allocates its variables in a fixed order,
/// generate_r1cs_constraints adds its constraints once in a fixed order, and the witness operations fill
/// values for each proof. Both orders define the circuit, and with it the proving and verification keys.
template <typename FieldT>
class gadget {
  protected:
    protoboard<FieldT>& pb;
    const std::string annotation_prefix;

  public:
    gadget(protoboard<FieldT>& pb, const std::string& annotation_prefix)
        : pb(pb), annotation_prefix(annotation_prefix) {}
};

}  // namespace libsnark

#endif  // LIBSNARK_GADGETLIB1_GADGET_HPP_
