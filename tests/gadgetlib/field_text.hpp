#ifndef TESTS_GADGETLIB_FIELD_TEXT_HPP_
#define TESTS_GADGETLIB_FIELD_TEXT_HPP_

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gmp.h>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"
#include "libsnark/gadgetlib1/constant_storage.hpp"
#include "libsnark/gadgetlib1/linear_combination_light.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace pelm_test {

using FieldT = libff::mcl_bn128_Fr;

// Decimal text of the canonical value: readable in test failures, unlike the raw bytes of operator<<.
inline std::string dec(const FieldT& x) {
    mpz_t z;
    mpz_init(z);
    x.as_bigint().to_mpz(z);
    std::string text(mpz_sizeinbase(z, 10) + 2, '\0');
    mpz_get_str(&text[0], 10, z);
    mpz_clear(z);
    text.resize(std::strlen(text.c_str()));
    return text;
}

using Term = std::pair<uint32_t, std::string>;

inline Term term(uint32_t index, const FieldT& coeff) {
    return {index, dec(coeff)};
}

inline std::vector<Term> terms_of(const libsnark::linear_combination<FieldT>& lc) {
    std::vector<Term> result;
    for (const auto& t : lc.terms) {
        result.push_back(term(t.index, t.coeff));
    }
    return result;
}

// The stored terms of a constraint side with their coefficients looked up in the coefficient table.
inline std::vector<Term> terms_of(const libsnark::linear_combination_light& light) {
    const auto& table = libsnark::ConstantStorage<FieldT>::getInstance();
    std::vector<Term> result;
    for (const auto& t : light) {
        result.push_back(term(t.index, table[t.coeff_index]));
    }
    return result;
}

}  // namespace pelm_test

#endif  // TESTS_GADGETLIB_FIELD_TEXT_HPP_
