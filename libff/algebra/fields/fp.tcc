#ifndef LIBFF_ALGEBRA_FIELDS_FP_TCC_
#define LIBFF_ALGEBRA_FIELDS_FP_TCC_

#include <cstdlib>
#include <stdexcept>

#include "libff/algebra/fields/field_utils.hpp"
#include "libff/common/invariant.hpp"

namespace libff {

template <mp_size_t n, const bigint<n>& modulus>
size_t Fp_model<n, modulus>::num_bits;
template <mp_size_t n, const bigint<n>& modulus>
mp_limb_t Fp_model<n, modulus>::inv;
template <mp_size_t n, const bigint<n>& modulus>
bigint<n> Fp_model<n, modulus>::Rsquared;
template <mp_size_t n, const bigint<n>& modulus>
bigint<n> Fp_model<n, modulus>::Rcubed;
template <mp_size_t n, const bigint<n>& modulus>
bigint<n> Fp_model<n, modulus>::euler;
template <mp_size_t n, const bigint<n>& modulus>
size_t Fp_model<n, modulus>::s;
template <mp_size_t n, const bigint<n>& modulus>
bigint<n> Fp_model<n, modulus>::t;
template <mp_size_t n, const bigint<n>& modulus>
bigint<n> Fp_model<n, modulus>::t_minus_1_over_2;
template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus> Fp_model<n, modulus>::multiplicative_generator;
template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus> Fp_model<n, modulus>::root_of_unity;
template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus> Fp_model<n, modulus>::nqr;
template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus> Fp_model<n, modulus>::nqr_to_t;

template <mp_size_t n, const bigint<n>& modulus>
void Fp_model<n, modulus>::mul_reduce(const bigint<n>& b) {
    if constexpr (fp_reduction_of<n, modulus>::kind == montgomery_reduction::interleaved_words) {
        mul_reduce_interleaved(b);
    } else {
        mul_reduce_separate(b);
    }
}

template <mp_size_t n, const bigint<n>& modulus>
void Fp_model<n, modulus>::mul_reduce_separate(const bigint<n>& b) {
    mp_limb_t res[2 * n];
    mpn_mul_n(res, mont_repr.data, b.data, n);
    // With mont_repr < p < 2^(64n-1) the running value stays below 2p * 2^(64n), so no step carries
    // out of the 2n limbs and one final subtraction suffices.
    for (mp_size_t i = 0; i < n; ++i) {
        const mp_limb_t k = inv * res[i];
        const mp_limb_t carry = mpn_addmul_1(res + i, modulus.data, n, k);
        const mp_limb_t carryout = mpn_add_1(res + n + i, res + n + i, n - i, carry);
        enforce_invariant(carryout == 0, "carryout == 0");
    }
    if (mpn_cmp(res + n, modulus.data, n) >= 0) {
        const mp_limb_t borrow = mpn_sub_n(res + n, res + n, modulus.data, n);
        enforce_invariant(borrow == 0, "borrow == 0");
    }
    mpn_copyi(mont_repr.data, res + n, n);
}

template <mp_size_t n, const bigint<n>& modulus>
void Fp_model<n, modulus>::mul_reduce_interleaved(const bigint<n>& b) {
    typedef unsigned __int128 wide;
    // acc stays below b + p, so n + 1 limbs hold it; the extra limb catches the carry of a step.
    mp_limb_t acc[n + 2] = {};
    for (mp_size_t i = 0; i < n; ++i) {
        const mp_limb_t a = mont_repr.data[i];
        mp_limb_t carry = 0;
        for (mp_size_t j = 0; j < n; ++j) {
            const wide sum = static_cast<wide>(a) * b.data[j] + acc[j] + carry;
            acc[j] = static_cast<mp_limb_t>(sum);
            carry = static_cast<mp_limb_t>(sum >> 64);
        }
        wide sum = static_cast<wide>(acc[n]) + carry;
        acc[n] = static_cast<mp_limb_t>(sum);
        acc[n + 1] = static_cast<mp_limb_t>(sum >> 64);

        const mp_limb_t k = acc[0] * inv;
        sum = static_cast<wide>(k) * modulus.data[0] + acc[0];
        carry = static_cast<mp_limb_t>(sum >> 64);
        for (mp_size_t j = 1; j < n; ++j) {
            sum = static_cast<wide>(k) * modulus.data[j] + acc[j] + carry;
            acc[j - 1] = static_cast<mp_limb_t>(sum);
            carry = static_cast<mp_limb_t>(sum >> 64);
        }
        sum = static_cast<wide>(acc[n]) + carry;
        acc[n - 1] = static_cast<mp_limb_t>(sum);
        acc[n] = acc[n + 1] + static_cast<mp_limb_t>(sum >> 64);
    }
    bool reduce = acc[n] != 0;
    if (!reduce) {
        reduce = true;
        for (mp_size_t i = n; i-- > 0;) {
            if (acc[i] != modulus.data[i]) {
                reduce = acc[i] > modulus.data[i];
                break;
            }
        }
    }
    if (reduce) {
        mp_limb_t borrow = 0;
        for (mp_size_t i = 0; i < n; ++i) {
            const wide diff = static_cast<wide>(acc[i]) - modulus.data[i] - borrow;
            acc[i] = static_cast<mp_limb_t>(diff);
            borrow = static_cast<mp_limb_t>(diff >> 64) & 1;
        }
    }
    for (mp_size_t i = 0; i < n; ++i) {
        mont_repr.data[i] = acc[i];
    }
}

template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus>::Fp_model(long x, bool is_unsigned) {
    if (is_unsigned || x >= 0) {
        mont_repr.data[0] = static_cast<mp_limb_t>(x);
    } else {
        const mp_limb_t borrow = mpn_sub_1(mont_repr.data, modulus.data, n, -static_cast<mp_limb_t>(x));
        enforce_invariant(borrow == 0, "borrow == 0");
    }
    mul_reduce(Rsquared);
}

template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus>::Fp_model(const bigint<n>& b) {
    mont_repr = Rsquared;
    mul_reduce(b);
}

template <mp_size_t n, const bigint<n>& modulus>
bigint<n> Fp_model<n, modulus>::as_bigint() const {
    Fp_model copy(*this);
    copy.mul_reduce(bigint<n>(1));
    return copy.mont_repr;
}

template <mp_size_t n, const bigint<n>& modulus>
unsigned long Fp_model<n, modulus>::as_ulong() const {
    return as_bigint().as_ulong();
}

template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus> Fp_model<n, modulus>::one() {
    Fp_model res;
    res.mont_repr.data[0] = 1;
    res.mul_reduce(Rsquared);
    return res;
}

template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus> Fp_model<n, modulus>::geometric_generator() {
    return Fp_model(2);
}

template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus> Fp_model<n, modulus>::arithmetic_generator() {
    return Fp_model(1);
}

template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus> Fp_model<n, modulus>::random_element() {
    Fp_model r;
    do {
        r.mont_repr.randomize();
        // Dropping the bits above the modulus's top bit keeps the rejection rate below one half.
        for (size_t i = bigint<n>::max_bits(); i-- > 0 && !modulus.test_bit(i);) {
            r.mont_repr.data[i / 64] &= ~(static_cast<mp_limb_t>(1) << (i % 64));
        }
    } while (mpn_cmp(r.mont_repr.data, modulus.data, n) >= 0);
    return r;
}

template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus>& Fp_model<n, modulus>::operator+=(const Fp_model& other) {
    const mp_limb_t carry = mpn_add_n(mont_repr.data, mont_repr.data, other.mont_repr.data, n);
    if (carry != 0 || mpn_cmp(mont_repr.data, modulus.data, n) >= 0) {
        mpn_sub_n(mont_repr.data, mont_repr.data, modulus.data, n);
    }
    return *this;
}

template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus>& Fp_model<n, modulus>::operator-=(const Fp_model& other) {
    mp_limb_t scratch[n + 1];
    if (mpn_cmp(mont_repr.data, other.mont_repr.data, n) < 0) {
        scratch[n] = mpn_add_n(scratch, mont_repr.data, modulus.data, n);
    } else {
        mpn_copyi(scratch, mont_repr.data, n);
        scratch[n] = 0;
    }
    const mp_limb_t borrow = mpn_sub(scratch, scratch, n + 1, other.mont_repr.data, n);
    enforce_invariant(borrow == 0, "borrow == 0");
    mpn_copyi(mont_repr.data, scratch, n);
    return *this;
}

template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus>& Fp_model<n, modulus>::operator*=(const Fp_model& other) {
    mul_reduce(other.mont_repr);
    return *this;
}

template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus> Fp_model<n, modulus>::operator+(const Fp_model& other) const {
    Fp_model r(*this);
    return r += other;
}

template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus> Fp_model<n, modulus>::operator-(const Fp_model& other) const {
    Fp_model r(*this);
    return r -= other;
}

template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus> Fp_model<n, modulus>::operator*(const Fp_model& other) const {
    Fp_model r(*this);
    return r *= other;
}

template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus> Fp_model<n, modulus>::operator-() const {
    if (is_zero()) {
        return *this;
    }
    Fp_model r;
    mpn_sub_n(r.mont_repr.data, modulus.data, mont_repr.data, n);
    return r;
}

template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus> Fp_model<n, modulus>::squared() const {
    Fp_model r(*this);
    return r *= r;
}

template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus>& Fp_model<n, modulus>::invert() {
    enforce_invariant(!is_zero(), "!this->is_zero()");
    // gcdext overwrites both operands: u is mont_repr itself (rewritten below), v a copy of p.
    bigint<n> v = modulus;
    bigint<n> g;
    mp_limb_t cofactor[n + 1];
    mp_size_t cofactor_size;
    const mp_size_t gn = mpn_gcdext(g.data, cofactor, &cofactor_size, mont_repr.data, n, v.data, n);
    enforce_invariant(gn == 1 && g.data[0] == 1, "gn == 1 && g.data[0] == 1");

    const mp_size_t abs_size = std::labs(cofactor_size);
    if (abs_size >= n) {
        mp_limb_t quotient[n + 2];
        mpn_tdiv_qr(quotient, mont_repr.data, 0, cofactor, abs_size, modulus.data, n);
    } else {
        for (mp_size_t i = 0; i < n; ++i) {
            mont_repr.data[i] = i < abs_size ? cofactor[i] : 0;
        }
    }
    if (cofactor_size < 0) {
        const mp_limb_t borrow = mpn_sub_n(mont_repr.data, modulus.data, mont_repr.data, n);
        enforce_invariant(borrow == 0, "borrow == 0");
    }
    // The cofactor is (x*R)^-1; one product with R^3 brings it to x^-1 * R.
    mul_reduce(Rcubed);
    return *this;
}

template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus> Fp_model<n, modulus>::inverse() const {
    Fp_model r(*this);
    return r.invert();
}

template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus> Fp_model<n, modulus>::operator^(unsigned long e) const {
    return power(*this, bigint<1>(e));
}

template <mp_size_t n, const bigint<n>& modulus>
template <mp_size_t m>
Fp_model<n, modulus> Fp_model<n, modulus>::operator^(const bigint<m>& e) const {
    return power(*this, e);
}

template <mp_size_t n, const bigint<n>& modulus>
Fp_model<n, modulus> Fp_model<n, modulus>::sqrt() const {
    if (is_zero()) {
        return *this;
    }
    const Fp_model one_element = one();
    size_t v = s;
    Fp_model z = nqr_to_t;
    Fp_model w = (*this) ^ t_minus_1_over_2;
    Fp_model x = (*this) * w;
    Fp_model b = x * w;
    while (b != one_element) {
        // The order of b is 2^m; for a square it is below 2^v in every round, so reaching v proves
        // the element is not a square (and keeps this loop finite).
        size_t m = 0;
        Fp_model c = b;
        while (c != one_element) {
            c = c.squared();
            ++m;
            if (m >= v) {
                throw std::invalid_argument("libff::Fp_model::sqrt: the element is not a square");
            }
        }
        w = z;
        for (size_t j = v - m - 1; j > 0; --j) {
            w = w.squared();
        }
        z = w.squared();
        b *= z;
        x *= w;
        v = m;
    }
    return x;
}

template <mp_size_t n, const bigint<n>& modulus>
void Fp_model<n, modulus>::print() const {
    const bigint<n> canonical = as_bigint();
    gmp_printf("%Nd\n", canonical.data, n);
}

template <mp_size_t n, const bigint<n>& modulus>
std::ostream& operator<<(std::ostream& out, const Fp_model<n, modulus>& x) {
    const bigint<n> canonical = x.as_bigint();
    char bytes[8 * n];
    for (mp_size_t i = 0; i < n; ++i) {
        for (int j = 0; j < 8; ++j) {
            bytes[8 * i + j] = static_cast<char>(canonical.data[i] >> (8 * j));
        }
    }
    return out.write(bytes, sizeof bytes);
}

}  // namespace libff

#endif  // LIBFF_ALGEBRA_FIELDS_FP_TCC_
