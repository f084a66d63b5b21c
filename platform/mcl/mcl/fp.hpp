#pragma once
// The BN254 base field F_q, q =
// 21888242871839275222246405745257275088696311157297823662689037894645226208583, with elements in Montgomery
// form. Key files and GPU buffers carry the limbs of this type as they are.

#include <cstdint>
#include <ios>
#include <string>
#include <type_traits>

#include "cybozu/exception.hpp"
#include "mcl/montgomery.hpp"

namespace mcl {

// Text modes of the readers and writers. IoAuto reads "0x" hexadecimal, "0b" binary or decimal and
// writes decimal; IoPrefix added to IoHex or IoBin makes the writer put "0x" or "0b" in front.
enum IoMode : int { IoAuto = 0, IoBin = 2, IoDec = 10, IoHex = 16, IoPrefix = 128 };

// The constants of the base field that code outside this layer (the GPU kernels) reads: the modulus p,
// one = R mod p, R2 = R^2 mod p (R = 2^256), rp = -p^-1 mod 2^64; limbs least significant first.
struct FpParams {
    uint64_t p[4];
    uint64_t one[4];
    uint64_t R2[4];
    uint64_t rp;
};

// An element x of F_q stored as d = x * 2^256 mod q, least significant limb first, always below q, so two
// elements are equal exactly when their limbs are. A plain 32-byte value: no heap, trivially copyable.
// Arithmetic allocates nothing, runs in time independent of the values (square roots excepted), and every
// static operation accepts outputs that alias any input. All members are safe to call from many threads.
class FpT {
  public:
    uint64_t d[4];

    // Zero.
    constexpr FpT() : d{0, 0, 0, 0} {}
    // The element x mod q; negative x gives q - |x|.
    explicit FpT(int64_t x);

    static const FpParams& params();
    // The element one (R mod q).
    static const FpT& one();

    static void add(FpT& z, const FpT& x, const FpT& y) { mont4::add(z.d, x.d, y.d, modulus()); }
    static void sub(FpT& z, const FpT& x, const FpT& y) { mont4::sub(z.d, x.d, y.d, modulus()); }
    static void neg(FpT& z, const FpT& x) { mont4::neg(z.d, x.d, modulus()); }
    static void mul(FpT& z, const FpT& x, const FpT& y) { mont4::mul(z.d, x.d, y.d, modulus()); }
    static void sqr(FpT& z, const FpT& x) { mont4::mul(z.d, x.d, x.d, modulus()); }
    // z = x^-1 by Fermat's little theorem; the inverse of zero is zero.
    static void inv(FpT& z, const FpT& x);
    // y = a square root of x and true, or false with y unchanged when x is not a square (zero is one).
    static bool squareRoot(FpT& y, const FpT& x);

    bool isZero() const { return mont4::isZero(d); }
    bool isOne() const { return *this == one(); }
    void clear() { *this = FpT(); }

    // Canonical (non-Montgomery) limbs of the value, least significant first.
    void getCanonical(uint64_t out[4]) const;
    // The element whose canonical value is in; the caller ensures in is below q (isBelowModulus).
    static FpT fromCanonical(const uint64_t in[4]);
    static bool isBelowModulus(const uint64_t in[4]);

    // Reads a text. Mode IoAuto: leading white space, an optional "-" (negates), then "0x" and hexadecimal
    // digits, "0b" and binary digits, or decimal digits, up to the end of the text. Modes IoDec, IoHex and
    // IoBin read digits of that base after the same white space and sign, IoHex and IoBin behind an optional
    // "0x" or "0b". A text that is empty, not
    // made of digits of its base up to the end, or whose magnitude is q or more throws cybozu::Exception
    // "fp:load:<mode>", leaving the element unchanged.
    void setStr(const std::string& s, int mode = IoAuto);
    // Writes the canonical value: decimal for IoAuto and IoDec, lower-case hexadecimal for IoHex, binary for
    // IoBin, each optionally with IoPrefix. Any other mode throws cybozu::Exception "fp:save:<mode>".
    std::string getStr(int mode = IoDec) const;
    // Debug dump of the raw limbs, each as "%lu ", then a newline, on standard output.
    void print() const;

    FpT operator+(const FpT& y) const {
        FpT z;
        add(z, *this, y);
        return z;
    }
    FpT operator-(const FpT& y) const {
        FpT z;
        sub(z, *this, y);
        return z;
    }
    FpT operator*(const FpT& y) const {
        FpT z;
        mul(z, *this, y);
        return z;
    }
    FpT operator-() const {
        FpT z;
        neg(z, *this);
        return z;
    }
    FpT& operator+=(const FpT& y) {
        add(*this, *this, y);
        return *this;
    }
    FpT& operator-=(const FpT& y) {
        sub(*this, *this, y);
        return *this;
    }
    FpT& operator*=(const FpT& y) {
        mul(*this, *this, y);
        return *this;
    }
    bool operator==(const FpT& y) const {
        return d[0] == y.d[0] && d[1] == y.d[1] && d[2] == y.d[2] && d[3] == y.d[3];
    }
    bool operator!=(const FpT& y) const { return !(*this == y); }

  private:
    struct RawLimbs {};
    constexpr FpT(RawLimbs, uint64_t d0, uint64_t d1, uint64_t d2, uint64_t d3) : d{d0, d1, d2, d3} {}

    static constexpr uint64_t kUnit[4] = {1, 0, 0, 0};
    static constexpr uint64_t kMontgomeryOne[4] = {0xd35d438dc58f0d9dULL, 0x0a78eb28f5c70b3dULL,
                                                   0x666ea36f7879462cULL, 0x0e0a77c19a07df2fULL};
    static constexpr mont4::Modulus kModulus{
        {0x3c208c16d87cfd47ULL, 0x97816a916871ca8dULL, 0xb85045b68181585dULL, 0x30644e72e131a029ULL},
        0x87d20782e4866389ULL};
    static constexpr const mont4::Modulus& modulus() { return kModulus; }
};

// The writer mode a stream's flags ask for: IoHex on a hex stream (with IoPrefix under showbase), else
// IoAuto.
int streamIoMode(const std::ios_base& ios);

// Writes getStr in the base the stream's flags ask for: hexadecimal on a hex stream ("0x" only with
// showbase), else decimal.
std::ostream& operator<<(std::ostream& os, const FpT& x);
// Reads one white-space delimited word with setStr (IoHex on a hex stream, else IoAuto); a word that is
// not a field element throws as setStr does; a failed extraction leaves the stream's fail state set.
std::istream& operator>>(std::istream& is, FpT& x);

inline const FpT& FpT::one() {
    static constexpr FpT kOne(RawLimbs{}, kMontgomeryOne[0], kMontgomeryOne[1], kMontgomeryOne[2],
                              kMontgomeryOne[3]);
    return kOne;
}

static_assert(sizeof(FpT) == 32, "FpT is four limbs");
static_assert(std::is_trivially_copyable<FpT>::value, "FpT is copied as bytes");
static_assert(std::is_standard_layout<FpT>::value, "FpT is read as four limbs");

namespace bn {
using Fp = FpT;
}  // namespace bn

}  // namespace mcl
