/*
 * Fills a dual variable's bits and, on failure, names the check that failed.
 */
#include "circuit/gadgets/math/range_check_witness.hpp"

#include <string>

#include "libsnark/gadgetlib1/witness_error.hpp"

namespace pelm {

void fillRangeCheck(libsnark::dual_variable_gadget<FieldT>& rangeCheck, const char* what) {
    try {
        rangeCheck.generate_r1cs_witness_from_packed();
    } catch (const libsnark::WitnessError& error) {
        // Rethrows with `what` in front of the library's message, keeping the same exception type
        // for callers.
        throw libsnark::WitnessError(std::string(what) + ": " + error.what());
    }
}

}  // namespace pelm
