#ifndef CIRCUIT_GADGETS_MATH_CONSTANTS_HPP_
#define CIRCUIT_GADGETS_MATH_CONSTANTS_HPP_

#include <string>
#include <vector>

#include "circuit/utils/circuit_types.hpp"

namespace pelm {

/// Bits of the scalar field's modulus r.
constexpr unsigned int NUM_BITS_MAX_VALUE = 254;
/// Bits that always fit below r; the widest range check the arithmetic gadgets accept is one below it.
constexpr unsigned int NUM_BITS_FIELD_CAPACITY = 253;

/// The block circuit's constant numbers as variables, each fixed by one constraint, so that gadgets can
/// use them wherever a variable is needed. One per block circuit, handed by reference to every gadget
/// that needs a constant.
///
/// Allocates 19 variables in member order (zero to ten, 1000, 1001, 10000, 100000, 10^18, 2^96 − 1,
/// then the type codes of transfer and withdrawal) and adds 19 constraints v × 1 = value in the same
/// order. Copies name the same variables.
class Constants : public GadgetT {
  public:
    const VariableT zero;
    const VariableT one;
    const VariableT two;
    const VariableT three;
    const VariableT four;
    const VariableT five;
    const VariableT six;
    const VariableT seven;
    const VariableT eight;
    const VariableT nine;
    const VariableT ten;
    const VariableT _1000;
    const VariableT _1001;
    const VariableT _10000;
    const VariableT _100000;
    const VariableT fixedBase;
    const VariableT maxAmount;
    const VariableT txTypeTransfer;
    const VariableT txTypeWithdrawal;

    /// zero, one, ..., ten: entry k holds the variable of k.
    std::vector<VariableT> values;

    /// Fails with a "Check Failed" report (std::logic_error) when the field is not the 254-bit one these
    /// numbers are written for; the variables stay allocated.
    Constants(ProtoboardT& pb, const std::string& annotation_prefix);

    void generate_r1cs_constraints();

    void generate_r1cs_witness();

  private:
    struct Entry {
        VariableT variable;
        FieldT value;
    };
    // Every constant with its value, in member order.
    std::vector<Entry> table() const;
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_MATH_CONSTANTS_HPP_
