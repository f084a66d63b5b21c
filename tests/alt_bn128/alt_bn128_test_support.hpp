/*
 * Gives the alt_bn128 tests their known-answer cases as decimal text in plain structs, filled by
 * the included cases file. It adds converters from that text into libff field types, a
 * double-and-add scalar multiple for any point type with zero(), dbl() and operator+, and a GMP
 * integer that owns its mpz_t.
 */
#ifndef TESTS_ALT_BN128_ALT_BN128_TEST_SUPPORT_HPP_
#define TESTS_ALT_BN128_ALT_BN128_TEST_SUPPORT_HPP_

#include <gmp.h>

#include <string>

#include "libff/algebra/curves/alt_bn128/alt_bn128_init.hpp"

namespace alt_bn128_test {

struct Fq2Text {
    const char* c0;
    const char* c1;
};

struct Fq6Text {
    Fq2Text c0, c1, c2;
};

// Coefficients in storage order: c0.c0, c0.c1, c0.c2, c1.c0, c1.c1, c1.c2.
struct Fq12Text {
    Fq2Text c00, c01, c02, c10, c11, c12;
};

struct Fq2Case {
    Fq2Text a, b, product, square, inverse;
};

struct Fq6Case {
    Fq6Text a, b, product, square, inverse, frobenius1, frobenius2, frobenius3;
};

struct Fq12Case {
    Fq12Text a, b, product, square, inverse, frobenius1, frobenius2, frobenius3;
};

struct SparseCase {
    Fq12Text f;
    Fq2Text a, b, c;
    Fq12Text product;
};

struct FinalExpCase {
    Fq12Text f, first_chunk, first_chunk_squared, first_chunk_to_neg_z, final_exponentiation;
};

struct G1Case {
    const char* k;
    const char* x;
    const char* y;
};

struct G2Case {
    const char* k;
    Fq2Text x, y;
};

struct PairingCase {
    const char* a;
    const char* b;
    Fq12Text value;
};

#include "tests/alt_bn128/alt_bn128_cases.inc"

// Parses decimal text into a 4-limb libff::bigint and builds the Fq element from it.
inline libff::alt_bn128_Fq fq(const char* text) {
    return libff::alt_bn128_Fq(libff::bigint<4>(text));
}

inline libff::alt_bn128_Fq2 fq2(const Fq2Text& t) {
    return libff::alt_bn128_Fq2(fq(t.c0), fq(t.c1));
}

inline libff::alt_bn128_Fq6 fq6(const Fq6Text& t) {
    return libff::alt_bn128_Fq6(fq2(t.c0), fq2(t.c1), fq2(t.c2));
}

inline libff::alt_bn128_Fq12 fq12(const Fq12Text& t) {
    return libff::alt_bn128_Fq12(libff::alt_bn128_Fq6(fq2(t.c00), fq2(t.c01), fq2(t.c02)),
                                 libff::alt_bn128_Fq6(fq2(t.c10), fq2(t.c11), fq2(t.c12)));
}

// k * p by double-and-add from the top bit, with the group's operator+ and dbl().
template <typename PointT, mp_size_t n>
PointT scalar_multiple(const libff::bigint<n>& k, const PointT& p) {
    PointT result = PointT::zero();
    for (size_t i = k.max_bits(); i-- > 0;) {
        result = result.dbl();
        if (k.test_bit(i)) {
            result = result + p;
        }
    }
    return result;
}

// A GMP integer holding the decimal text.
class Mpz {
  public:
    Mpz() { mpz_init(value_); }
    explicit Mpz(const char* decimal) { mpz_init_set_str(value_, decimal, 10); }
    template <mp_size_t n>
    explicit Mpz(const libff::bigint<n>& b) {
        mpz_init(value_);
        b.to_mpz(value_);
    }
    // Copying would let two objects clear the same mpz_t.
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;
    ~Mpz() { mpz_clear(value_); }
    mpz_ptr get() { return value_; }
    mpz_srcptr get() const { return value_; }
    std::string str() const {
        // mpz_get_str with a null buffer allocates strlen + 1 bytes through GMP's allocator, so
        // the text is freed through GMP's own free function with that size.
        char* text = mpz_get_str(nullptr, 10, value_);
        std::string result(text);
        void (*free_function)(void*, size_t);
        mp_get_memory_functions(nullptr, nullptr, &free_function);
        free_function(text, result.size() + 1);
        return result;
    }

  private:
    mpz_t value_;
};

}  // namespace alt_bn128_test

#endif  // TESTS_ALT_BN128_ALT_BN128_TEST_SUPPORT_HPP_
