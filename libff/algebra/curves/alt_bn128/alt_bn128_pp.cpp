#include "libff/algebra/curves/alt_bn128/alt_bn128_pp.hpp"

namespace libff {

void alt_bn128_pp::init_public_params() {
    init_alt_bn128_params();
}

}  // namespace libff
