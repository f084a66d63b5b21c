#pragma once
// Helpers shared by the pairing-layer tests: elements from decimal texts and seeded random elements.

#include <cstdint>
#include <random>

#include "mcl/fp.hpp"
#include "mcl/fp2.hpp"

namespace mcl_test {

inline mcl::FpT fp(const char* text) {
    mcl::FpT x;
    x.setStr(text);
    return x;
}

inline mcl::Fp2T fp2(const char* const (&text)[2]) {
    return mcl::Fp2T(fp(text[0]), fp(text[1]));
}

// Uniform-looking elements, including ones whose limbs sit near the top of the range.
inline mcl::FpT randomFp(std::mt19937_64& rng) {
    for (;;) {
        uint64_t limbs[4] = {rng(), rng(), rng(), rng() & 0x3fffffffffffffffULL};
        if (mcl::FpT::isBelowModulus(limbs)) {
            return mcl::FpT::fromCanonical(limbs);
        }
    }
}

inline mcl::Fp2T randomFp2(std::mt19937_64& rng) {
    return mcl::Fp2T(randomFp(rng), randomFp(rng));
}

}  // namespace mcl_test
