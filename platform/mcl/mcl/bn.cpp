/*
 * Sets up the BN254 pairing: only BN_SNARK1 is accepted, then the curves are fixed and the tower's
 * Frobenius tables are built.
 */
#include "mcl/bn.hpp"

#include "cybozu/exception.hpp"
#include "mcl/bn_init.hpp"
#include "mcl/frobenius_constants.hpp"

namespace mcl {
namespace bn {

void initPairing(const CurveParam& cp) {
    if (cp != BN_SNARK1) {
        throw cybozu::Exception("bn:initPairing");
    }
    local::initFieldsAndCurves();
    if (!mcl::local::initFrobeniusConstants()) {
        throw cybozu::Exception("bn:initPairing");
    }
}

}  // namespace bn
}  // namespace mcl
