#ifndef CIRCUIT_GADGETS_FLOAT_GADGET_HPP_
#define CIRCUIT_GADGETS_FLOAT_GADGET_HPP_

#include <string>
#include <vector>

#include "circuit/gadgets/math/constants.hpp"
#include "circuit/gadgets/math/ternary_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "circuit/utils/float_encoding.hpp"

namespace pelm {

/// Decodes the N = E + M bits `f` of a float (least significant first: mantissa, then exponent) into
/// its value mantissa × base^exponent: the mantissa is packed most significant bit first, then multiplied
/// by base^(2^k) for every exponent bit k that is set. Allocates 2N + 2E variables (f, the N partial values,
/// then per exponent bit its base power and its selection) and adds N + M + 4E constraints: 42 and 47
/// for Float16Encoding, 58 and 63 for Float24Encoding.
///
/// Holds references to `constants` and `floatEncoding`, which must outlive it; the witness of the
/// constants must be written before this one's.
class FloatGadget : public GadgetT {
  public:
    const Constants& constants;
    const FloatEncoding& floatEncoding;
    VariableArrayT f;
    std::vector<VariableT> values;
    std::vector<VariableT> baseMultipliers;
    std::vector<TernaryGadget> multipliers;

    FloatGadget(ProtoboardT& pb, const Constants& constants, const FloatEncoding& floatEncoding,
                const std::string& annotation_prefix);

    /// The decoded value.
    const VariableT& value() const { return values.back(); }

    void generate_r1cs_constraints();

    /// Writes the N low bits of `encoded` (higher bits are dropped) and the decoding.
    void generate_r1cs_witness(const FieldT& encoded);
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_FLOAT_GADGET_HPP_
