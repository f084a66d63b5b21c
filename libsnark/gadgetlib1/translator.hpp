#ifndef LIBSNARK_GADGETLIB1_TRANSLATOR_HPP_
#define LIBSNARK_GADGETLIB1_TRANSLATOR_HPP_

#include <cstdint>

namespace libsnark {

/// Maps the variable indices of a template ("master") protoboard to the indices of the same variables on
/// the protoboard where one use of the template was placed; borrowed template constraints
/// (r1cs_constraint_light_instance) read their master's terms through it.
///
/// Constraints keep a pointer to their translator, so a translator must keep its address for as long as
/// those constraints exist: implementations can be neither copied nor moved. Objects are never destroyed
/// through this interface.
class ITranslator {
  public:
    ITranslator(const ITranslator&) = delete;
    ITranslator& operator=(const ITranslator&) = delete;

    /// The index on the instance's protoboard of master variable `index`; must map 0 to 0 (the constant
    /// one is shared). Called concurrently from many threads: implementations only read.
    virtual uint32_t translate(uint32_t index) const = 0;

    /// Exchanges A and B of the master constraints the translator stands for. Writes shared constraints:
    /// only while no thread reads any constraint.
    virtual void swapAB() = 0;

  protected:
    ITranslator() = default;
    ~ITranslator() = default;
};

}  // namespace libsnark

#endif  // LIBSNARK_GADGETLIB1_TRANSLATOR_HPP_
