/*
 * Shared helpers for the field tests: they render bigints and field elements as canonical decimal
 * through GMP and parse decimal text into elements. A cases specialisation per field maps the
 * generic test code to that field's golden tables and modulus, and BothFields lists the two fields
 * the typed suites run over.
 */
#ifndef TESTS_FIELDS_FIELD_TEST_SUPPORT_HPP_
#define TESTS_FIELDS_FIELD_TEST_SUPPORT_HPP_

#include <gmp.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"
#include "tests/fields/field_cases.hpp"

namespace field_test {

// Goes through mpz_t because GMP writes the decimal text.
inline std::string decimal(const libff::bigint<4>& value) {
    mpz_t z;
    mpz_init(z);
    value.to_mpz(z);
    // With a null buffer GMP allocates the text through its own allocator.
    char* text = mpz_get_str(nullptr, 10, z);
    std::string result(text);
    void (*free_function)(void*, size_t);
    // The text is freed with GMP's matching free function, passing its length plus the terminator,
    // not with free().
    mp_get_memory_functions(nullptr, nullptr, &free_function);
    free_function(text, result.size() + 1);
    mpz_clear(z);
    return result;
}

// Uses as_bigint, so the result is the element's value, not its Montgomery form.
template <typename FieldT>
std::string decimal(const FieldT& x) {
    return decimal(x.as_bigint());
}

template <typename FieldT>
FieldT element(const char* canonical_decimal) {
    // Text of 2^256 or more throws through the bigint parser; values at or above p are reduced, as
    // ConstructionFromAnyBigintReduces checks.
    return FieldT(libff::bigint<4>(canonical_decimal));
}

// The golden tables of one field.
template <typename FieldT>
struct cases;

// Each specialisation returns the same set of tables, so a typed test reads them without naming
// the field.
template <>
struct cases<libff::mcl_bn128_Fr> {
    static const libff::bigint<4>& modulus() { return libff::mcl_bn128_modulus_r; }
    static const std::vector<field_cases::binary_case>& binary() { return field_cases::fr_binary; }
    static const std::vector<field_cases::conversion_case>& conversions() {
        return field_cases::fr_conversions;
    }
    static const std::vector<field_cases::long_case>& longs() { return field_cases::fr_longs; }
    static const std::vector<field_cases::power_case>& powers() { return field_cases::fr_powers; }
    static const std::vector<field_cases::sqrt_case>& sqrts() { return field_cases::fr_sqrts; }
    static const std::vector<field_cases::constant_case>& constants() { return field_cases::fr_constants; }
};

template <>
struct cases<libff::mcl_bn128_Fq> {
    static const libff::bigint<4>& modulus() { return libff::mcl_bn128_modulus_q; }
    static const std::vector<field_cases::binary_case>& binary() { return field_cases::fq_binary; }
    static const std::vector<field_cases::conversion_case>& conversions() {
        return field_cases::fq_conversions;
    }
    static const std::vector<field_cases::long_case>& longs() { return field_cases::fq_longs; }
    static const std::vector<field_cases::power_case>& powers() { return field_cases::fq_powers; }
    static const std::vector<field_cases::sqrt_case>& sqrts() { return field_cases::fq_sqrts; }
    static const std::vector<field_cases::constant_case>& constants() { return field_cases::fq_constants; }
};

typedef ::testing::Types<libff::mcl_bn128_Fr, libff::mcl_bn128_Fq> BothFields;

}  // namespace field_test

#endif  // TESTS_FIELDS_FIELD_TEST_SUPPORT_HPP_
