/*
 * Native Baby-Jubjub point arithmetic that witness code and circuit construction share: negation,
 * addition by the same law as PointAdder, conversion to Montgomery form, and deterministic
 * derivation of points from a y value, a hash or a name. from_y_always searches for a y that lies
 * on the curve. from_hash feeds it a SHA-256 digest and then doubles three times. make_basepoint
 * and make_basepoints build the hashed text from a name and a sequence number. Every operation
 * returns a new point and keeps no state beyond its arguments.
 */
#include "ethsnarks/src/jubjub/edwards_point.hpp"

#include <gmp.h>

#include <cstdio>
#include <cstring>

#include "ethsnarks/src/hash/sha256.hpp"
#include "ethsnarks/src/jubjub/inverse_or_zero.hpp"
#include "ethsnarks/src/jubjub/montgomery_point.hpp"
#include "ethsnarks/src/utils.hpp"
#include "libff/common/invariant.hpp"

namespace ethsnarks {
namespace jubjub {

namespace {

// Whether x is zero or a square: the Legendre symbol of its canonical value modulo r is not −1.
bool has_square_root(const FieldT& x) {
    // Euler's criterion needs the canonical integer, so both values go to GMP; mpz_jacobi returns
    // 0 for zero, which counts as square because sqrt of zero is zero.
    mpz_t value;
    mpz_t modulus;
    mpz_init(value);
    mpz_init(modulus);
    x.as_bigint().to_mpz(value);
    libff::mcl_bn128_modulus_r.to_mpz(modulus);
    const int symbol = mpz_jacobi(value, modulus);
    // Both GMP integers are cleared before returning so that no limbs leak on either result.
    mpz_clear(value);
    mpz_clear(modulus);
    return symbol != -1;
}

}  // namespace

EdwardsPoint EdwardsPoint::neg() const {
    return EdwardsPoint(-x, y);
}

EdwardsPoint EdwardsPoint::infinity() const {
    return EdwardsPoint(FieldT::zero(), FieldT::one());
}

EdwardsPoint EdwardsPoint::add(const EdwardsPoint& other, const Params& params) const {
    const FieldT t = params.d * x * other.x * y * other.y;
    // Doubling and adding the identity use this same formula; a zero denominator, which only
    // off-curve inputs reach, becomes zero instead of ending the process.
    const FieldT x3 = (x * other.y + y * other.x) * inverse_or_zero(FieldT::one() + t);
    const FieldT y3 = (y * other.y - params.a * x * other.x) * inverse_or_zero(FieldT::one() - t);
    return EdwardsPoint(x3, y3);
}

EdwardsPoint EdwardsPoint::dbl(const Params& params) const {
    return add(*this, params);
}

MontgomeryPoint EdwardsPoint::as_montgomery(const Params& params) const {
    // Both excluded points make a denominator vanish: y = 1 gives 1 − y = 0, and x = 0 cannot be
    // inverted for v.
    libff::enforce_invariant(!x.is_zero() && y != FieldT::one(), "!x.is_zero() && y != FieldT::one()");
    const FieldT u = (FieldT::one() + y) * (FieldT::one() - y).inverse();
    const FieldT v = params.scale * u * x.inverse();
    return MontgomeryPoint(u, v);
}

EdwardsPoint EdwardsPoint::from_y_always(FieldT y, const Params& params) {
    // Each failed y is bumped by one and retried, so the result depends only on the starting y;
    // after 100 misses the invariant check ends the process.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const FieldT s = y.squared();
        // d·s − a is never zero: a is a square and d is not.
        const FieldT xx = (s - FieldT::one()) * (params.d * s - params.a).inverse();
        if (has_square_root(xx)) {
            FieldT x = xx.sqrt();
            // Of the two roots ±x, the one is_negative rejects is kept, so a given y always yields
            // the same point.
            if (is_negative(x)) {
                x = -x;
            }
            return EdwardsPoint(x, y);
        }
        y += FieldT::one();
    }
    libff::invariant_violated("0");
}

EdwardsPoint EdwardsPoint::from_hash(const void* data, uint64_t n, const Params& params) {
    unsigned char digest[32];
    SHA256(data, n, digest);
    const FieldT y = bytes_to_FieldT_bigendian(digest, sizeof(digest));
    // Three doublings multiply by 8, so the result lies in the prime-order subgroup.
    return from_y_always(y, params).dbl(params).dbl(params).dbl(params);
}

EdwardsPoint EdwardsPoint::make_basepoint(const char* name, uint32_t sequence, const Params& params) {
    const size_t name_sz = std::strlen(name);
    libff::enforce_invariant(name_sz <= 28, "name_sz <= 28");
    libff::enforce_invariant(sequence <= 0xFFFF, "sequence <= 0xFFFF");
    char text[33];
    // For example, name "abc" and sequence 5 give "abc", then 25 spaces, then "0005": 28 + 4 = 32
    // characters, plus the NUL that the 33-byte buffer holds. The two bounds keep both fields at
    // exactly that width.
    const int length = std::snprintf(text, sizeof(text), "%-28s%04X", name, static_cast<unsigned>(sequence));
    libff::enforce_invariant(length == 32, "length == 32");
    return from_hash(text, 32, params);
}

std::vector<EdwardsPoint> EdwardsPoint::make_basepoints(const char* name, uint32_t n, const Params& params) {
    std::vector<EdwardsPoint> points;
    points.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        points.push_back(make_basepoint(name, i, params));
    }
    return points;
}

// Values are set directly on the protoboard and no constraint ties them to anything, so the caller
// must constrain them if they are to be fixed.
VariablePointT EdwardsPoint::as_VariablePointT(ProtoboardT& pb, const std::string& annotation) const {
    static_cast<void>(annotation);
    VariablePointT point;
    point.x.allocate(pb, "");
    point.y.allocate(pb, "");
    pb.val(point.x) = x;
    pb.val(point.y) = y;
    return point;
}

}  // namespace jubjub
}  // namespace ethsnarks
