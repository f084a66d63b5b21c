#pragma once
// The constants of the Frobenius maps of the tower, shared by the degree-12 field and the pairing.

#include "mcl/fp2.hpp"

namespace mcl {
namespace local {

// gamma[j - 1][k] = xi^(k (q^j - 1) / 6) for j = 1, 2, 3 and k = 0..5. Raising to q^j maps the coordinate
// c of w^k to c^(q^j) * gamma[j - 1][k], since w^(k q^j) = w^k * (w^6)^(k (q^j - 1) / 6).
struct FrobeniusConstants {
    Fp2T gamma[3][6];
};

// The process-wide table: all zero until initFrobeniusConstants() has run, read-only afterwards.
const FrobeniusConstants& frobeniusConstants();

// Computes the table from the base-field modulus and xi = 9 + u; returns false when xi is a square or a
// cube in F_q2, in which case the tower would not be a field. Writes process-wide state without a lock:
// run it before any other thread uses the tower. Running it again writes the same values.
bool initFrobeniusConstants();

}  // namespace local
}  // namespace mcl
