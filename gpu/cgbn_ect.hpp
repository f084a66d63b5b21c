#pragma once

// The point arrays of the multi-scalar kernels. Coordinates are exactly the host points' (mcl's base-field
// Montgomery limbs, Jacobian, z = 0 for the zero point); the types add nothing to the generic records.

#include "gpu/cgbn_alt_bn128_g1.hpp"

namespace gpu {

struct mcl_bn128_g1 : public alt_bn128_g1 {
    using alt_bn128_g1::alt_bn128_g1;
};

struct mcl_bn128_g2 : public alt_bn128_g2 {
    using alt_bn128_g2::alt_bn128_g2;
};

}  // namespace gpu
