#pragma once
// The parameter set that names the pairing-friendly curve handed to mcl::bn::initPairing().

#include <cstdint>

namespace mcl {

// A BN curve y^2 = x^3 + b over F_q with q = 36z^4 + 36z^3 + 24z^2 + 6z + 1, its sextic twist over
// F_q2 = F_q[u]/(u^2 + 1) of type D given by the non-residue xi = xi_a + xi_b*u.
struct CurveParam {
    uint64_t z;
    int b;
    int xi_a;
    int xi_b;

    constexpr bool operator==(const CurveParam& other) const {
        return z == other.z && b == other.b && xi_a == other.xi_a && xi_b == other.xi_b;
    }
    constexpr bool operator!=(const CurveParam& other) const { return !(*this == other); }
};

// BN254 as used by Ethereum: z = 4965661367192848881, b = 3, xi = 9 + u. The only set this layer
// implements.
inline constexpr CurveParam BN_SNARK1{4965661367192848881ULL, 3, 9, 1};

}  // namespace mcl
