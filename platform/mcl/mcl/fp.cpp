/*
 * Implements the base-field element FpT on four 64-bit limbs: building values from integers and
 * canonical limbs, inversion and square roots by a fixed exponentiation, and text input and
 * output. Values are stored in the form mont4::mul produces with kParams.R2 and are read back as
 * canonical integers by multiplying with kUnit. Text parsing and printing go through GMP integers,
 * which Mpz releases when its scope ends. setStr and getStr share the Io mode values, and the
 * stream operators choose a mode from the stream's basefield and showbase flags. Bad text or an
 * unknown mode throws cybozu::Exception.
 */
#include "mcl/fp.hpp"

#include <gmp.h>

#include <cctype>
#include <cstdio>
#include <istream>
#include <ostream>

namespace mcl {

namespace {

// The code reads p as the upper bound in the text and range checks, and R2 to bring canonical
// limbs into the stored form.
constexpr FpParams kParams{
    {0x3c208c16d87cfd47ULL, 0x97816a916871ca8dULL, 0xb85045b68181585dULL, 0x30644e72e131a029ULL},
    {0xd35d438dc58f0d9dULL, 0x0a78eb28f5c70b3dULL, 0x666ea36f7879462cULL, 0x0e0a77c19a07df2fULL},
    {0xf32cfc5b538afa89ULL, 0xb5e71911d44501fbULL, 0x47ab1eff0a417ff6ULL, 0x06d89f71cab8351fULL},
    0x87d20782e4866389ULL};

// q - 2: x^(q-2) is the inverse of a non-zero x.
constexpr uint64_t kInverseExponent[4] = {0x3c208c16d87cfd45ULL, 0x97816a916871ca8dULL, 0xb85045b68181585dULL,
                                          0x30644e72e131a029ULL};
// (q + 1) / 4: since q = 3 mod 4, x^((q+1)/4) is a square root of every square x.
constexpr uint64_t kSqrtExponent[4] = {0x4f082305b61f3f52ULL, 0x65e05aa45a1c72a3ULL, 0x6e14116da0605617ULL,
                                       0x0c19139cb84c680aULL};

// z = x^e with a fixed 4-bit window; the exponents used here are public constants.
void power(FpT& z, const FpT& x, const uint64_t e[4]) {
    // table[i] = x^i for i from 0 to 15, one entry for each value of a 4-bit digit.
    FpT table[16];
    table[0] = FpT::one();
    for (int i = 1; i < 16; ++i) {
        FpT::mul(table[i], table[i - 1], x);
    }
    FpT acc = FpT::one();
    // Each of the 64 nibbles, most significant first, costs four squarings and one multiplication
    // whatever its value; for example, nibbles 3 then 2 give (x^3)^16 * x^2 = x^50.
    for (int limb = 3; limb >= 0; --limb) {
        for (int shift = 60; shift >= 0; shift -= 4) {
            for (int k = 0; k < 4; ++k) {
                FpT::sqr(acc, acc);
            }
            FpT::mul(acc, acc, table[(e[limb] >> shift) & 15]);
        }
    }
    z = acc;
}

// A GMP integer released with its scope.
struct Mpz {
    mpz_t v;
    Mpz() { mpz_init(v); }
    ~Mpz() { mpz_clear(v); }
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;
};

bool isDigitOf(char c, int base) {
    switch (base) {
        case 2:
            return c == '0' || c == '1';
        case 10:
            return c >= '0' && c <= '9';
        default:
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    }
}

bool hasPrefix(const std::string& s, size_t pos, const char* prefix) {
    return s.compare(pos, 2, prefix) == 0;
}

}  // namespace

FpT::FpT(int64_t x) : d{0, 0, 0, 0} {
    // The magnitude is taken in unsigned arithmetic so INT64_MIN stays in range; for example, -5
    // loads 5 and is then negated to q - 5.
    const uint64_t magnitude = x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
    const uint64_t canonical[4] = {magnitude, 0, 0, 0};
    mont4::mul(d, canonical, kParams.R2, modulus());
    if (x < 0) {
        neg(*this, *this);
    }
}

const FpParams& FpT::params() {
    return kParams;
}

// For zero every table entry past the first is zero, and q - 2 has non-zero digits, so the result
// is zero.
void FpT::inv(FpT& z, const FpT& x) {
    power(z, x, kInverseExponent);
}

bool FpT::squareRoot(FpT& y, const FpT& x) {
    FpT root;
    power(root, x, kSqrtExponent);
    FpT check;
    sqr(check, root);
    // Non-squares fail this check and leave y untouched; zero passes, with root zero.
    if (check != x) {
        return false;
    }
    y = root;
    return true;
}

void FpT::getCanonical(uint64_t out[4]) const {
    mont4::mul(out, d, kUnit, modulus());
}

FpT FpT::fromCanonical(const uint64_t in[4]) {
    FpT z;
    mont4::mul(z.d, in, kParams.R2, modulus());
    return z;
}

bool FpT::isBelowModulus(const uint64_t in[4]) {
    return !mont4::geq(in, kParams.p);
}

void FpT::setStr(const std::string& s, int mode) {
    // The exception is built before parsing, so every rejection throws the same "fp:load:<mode>"
    // text.
    const cybozu::Exception error("fp:load:" + std::to_string(mode));
    size_t pos = 0;
    while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) {
        ++pos;
    }
    // The sign is applied after the magnitude is loaded, so "-7" becomes q - 7 and "-0" gives
    // zero.
    const bool negative = pos < s.size() && s[pos] == '-';
    if (negative) {
        ++pos;
    }
    int base = 10;
    switch (mode) {
        case IoAuto:
            // Prefixes are matched in lower case only: "0X1f" in IoAuto stays decimal and then
            // fails the digit check.
            if (hasPrefix(s, pos, "0x")) {
                base = 16;
                pos += 2;
            } else if (hasPrefix(s, pos, "0b")) {
                base = 2;
                pos += 2;
            }
            break;
        case IoDec:
            break;
        case IoHex:
            base = 16;
            if (hasPrefix(s, pos, "0x")) {
                pos += 2;
            }
            break;
        case IoBin:
            base = 2;
            if (hasPrefix(s, pos, "0b")) {
                pos += 2;
            }
            break;
        default:
            throw error;
    }
    // Empty digits are rejected here, for example "0x" alone, a lone "-", or whitespace only.
    if (pos == s.size()) {
        throw error;
    }
    // Trailing whitespace or any other non-digit fails this loop, so mpz_set_str sees digits only.
    for (size_t i = pos; i < s.size(); ++i) {
        if (!isDigitOf(s[i], base)) {
            throw error;
        }
    }
    Mpz value;
    mpz_set_str(value.v, s.c_str() + pos, base);
    Mpz modulusValue;
    mpz_import(modulusValue.v, 4, -1, sizeof(uint64_t), 0, 0, kParams.p);
    // Magnitudes of p or more are rejected, not reduced.
    if (mpz_cmp(value.v, modulusValue.v) >= 0) {
        throw error;
    }
    // The limbs are zeroed first because mpz_export writes no limbs for zero, and at most four for
    // any value below p.
    uint64_t canonical[4] = {0, 0, 0, 0};
    mpz_export(canonical, nullptr, -1, sizeof(uint64_t), 0, 0, value.v);
    *this = fromCanonical(canonical);
    if (negative) {
        neg(*this, *this);
    }
}

std::string FpT::getStr(int mode) const {
    const bool prefixed = (mode & IoPrefix) != 0;
    const int base = mode & ~IoPrefix;
    // IoPrefix is accepted only with hex or binary, and IoAuto prints in decimal.
    const bool known = base == IoHex || base == IoBin || (!prefixed && (base == IoAuto || base == IoDec));
    if (!known) {
        throw cybozu::Exception("fp:save:" + std::to_string(mode));
    }
    const int radix = base == IoAuto ? 10 : base;
    uint64_t canonical[4];
    getCanonical(canonical);
    Mpz value;
    mpz_import(value.v, 4, -1, sizeof(uint64_t), 0, 0, canonical);
    // mpz_sizeinbase may overstate the digit count by one; the spare room holds the terminator,
    // and resize trims to the text actually written.
    std::string digits(mpz_sizeinbase(value.v, radix) + 2, '\0');
    mpz_get_str(&digits[0], radix, value.v);
    digits.resize(std::char_traits<char>::length(digits.c_str()));
    if (!prefixed) {
        return digits;
    }
    return (radix == 16 ? "0x" : "0b") + digits;
}

void FpT::print() const {
    // Prints the stored limbs in decimal, not the canonical value.
    for (const uint64_t limb : d) {
        std::printf("%lu ", static_cast<unsigned long>(limb));
    }
    std::printf("\n");
}

int streamIoMode(const std::ios_base& ios) {
    // Only a hex basefield selects hex; octal and decimal streams both print in decimal.
    if ((ios.flags() & std::ios_base::basefield) != std::ios_base::hex) {
        return IoAuto;
    }
    return (ios.flags() & std::ios_base::showbase) != 0 ? (IoHex | IoPrefix) : IoHex;
}

std::ostream& operator<<(std::ostream& os, const FpT& x) {
    return os << x.getStr(streamIoMode(os));
}

std::istream& operator>>(std::istream& is, FpT& x) {
    std::string word;
    // Reads one whitespace-delimited word; if the read fails x is unchanged, while bad text throws
    // from setStr.
    if (is >> word) {
        x.setStr(word, (is.flags() & std::ios_base::basefield) == std::ios_base::hex ? IoHex : IoAuto);
    }
    return is;
}

}  // namespace mcl
