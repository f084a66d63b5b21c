#include "mcl/bn_init.hpp"

#include "mcl/ec.hpp"
#include "mcl/fp.hpp"
#include "mcl/fp2.hpp"

namespace mcl {
namespace bn {
namespace local {

void initFieldsAndCurves() {
    const Fp b(3);
    G1::init(Fp(), b);
    // Twist of type D: b' = b / xi with xi = 9 + u.
    Fp2 twistB;
    Fp2::inv(twistB, Fp2(Fp(9), Fp(1)));
    Fp2::mulFp(twistB, twistB, b);
    G2::init(Fp2(), twistB);
    G1::mode_ = ec::Jacobi;
    G2::mode_ = ec::Jacobi;
    G1::verifyOrder_ = false;
    G2::verifyOrder_ = false;
}

}  // namespace local
}  // namespace bn
}  // namespace mcl
