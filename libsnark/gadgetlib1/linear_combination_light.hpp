#ifndef LIBSNARK_GADGETLIB1_LINEAR_COMBINATION_LIGHT_HPP_
#define LIBSNARK_GADGETLIB1_LINEAR_COMBINATION_LIGHT_HPP_

#include <cstdint>
#include <vector>

#include "libsnark/gadgetlib1/constant_storage.hpp"
#include "libsnark/gadgetlib1/translator.hpp"

namespace libsnark {

/// A compact term: the variable's index and the position of its coefficient in ConstantStorage.
struct linear_term_light {
    uint32_t index;
    uint32_t coeff_index;
};

/// The stored form of a linear combination: compact terms in the order the combination had them
/// (neither merged nor sorted).
class linear_combination_light : public std::vector<linear_term_light> {
  public:
    using std::vector<linear_term_light>::vector;

    /// The sum of the terms' values on the full assignment `values`: a term of index 0 contributes its
    /// coefficient alone (entry 0 of `values` is not read), any other term coefficient times
    /// values[index]. `values` must cover every index; nothing is bounds-checked. Reads only;
    /// allocates nothing.
    template <typename FieldT>
    FieldT evaluate(const std::vector<FieldT>& values) const {
        const ConstantStorage<FieldT>& table = ConstantStorage<FieldT>::getInstance();
        FieldT sum;
        for (const linear_term_light& term : *this) {
            if (term.index == 0) {
                sum += table[term.coeff_index];
            } else {
                add_product(sum, values[term.index], term.coeff_index, table);
            }
        }
        return sum;
    }

    /// As evaluate(values), except that a term of index i other than 0 reads
    /// values[translator.translate(i)]. Reads only.
    template <typename FieldT>
    FieldT evaluate(const std::vector<FieldT>& values, const ITranslator& translator) const {
        const ConstantStorage<FieldT>& table = ConstantStorage<FieldT>::getInstance();
        FieldT sum;
        for (const linear_term_light& term : *this) {
            if (term.index == 0) {
                sum += table[term.coeff_index];
            } else {
                add_product(sum, values[translator.translate(term.index)], term.coeff_index, table);
            }
        }
        return sum;
    }

  private:
    // Coefficient position 0 is one: its product is the value itself.
    template <typename FieldT>
    static void add_product(FieldT& sum, const FieldT& value, uint32_t coeff_index,
                            const ConstantStorage<FieldT>& table) {
        if (coeff_index == 0) {
            sum += value;
        } else {
            sum += value * table[coeff_index];
        }
    }
};

}  // namespace libsnark

#endif  // LIBSNARK_GADGETLIB1_LINEAR_COMBINATION_LIGHT_HPP_
