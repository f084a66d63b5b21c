#pragma once
// The BN254 pairing layer in one include: fields, curve points, the degree-12 tower, the pairing, and its
// set-up.

#include "mcl/curve_param.hpp"
#include "mcl/ec.hpp"
#include "mcl/fp.hpp"
#include "mcl/fp12.hpp"
#include "mcl/fp2.hpp"
#include "mcl/fp6.hpp"
#include "mcl/pairing.hpp"

namespace mcl {
namespace bn {

// Sets up the curves (local::initFieldsAndCurves) and then the Frobenius tables of the tower, which the
// pairing needs. Only BN_SNARK1 is implemented: any other parameter set throws cybozu::Exception
// "bn:initPairing" before anything is written, as does a tower whose non-residue check fails. Calling it
// again writes the same values. It writes process-wide state without a lock: it must finish before any
// other thread uses the layer.
void initPairing(const CurveParam& cp = BN_SNARK1);

}  // namespace bn
}  // namespace mcl
