#ifndef LIBSNARK_GADGETLIB1_WITNESS_ERROR_HPP_
#define LIBSNARK_GADGETLIB1_WITNESS_ERROR_HPP_

#include <stdexcept>

namespace libsnark {

/// Thrown while a witness is filled when the data of one job cannot be assigned: a value wider than the
/// bits meant to hold it, a "bit" that is neither 0 nor 1. It fails that job only; the circuit and its
/// protoboard stay usable for the next witness.
class WitnessError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace libsnark

#endif  // LIBSNARK_GADGETLIB1_WITNESS_ERROR_HPP_
