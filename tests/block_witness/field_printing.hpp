#ifndef TESTS_BLOCK_WITNESS_FIELD_PRINTING_HPP_
#define TESTS_BLOCK_WITNESS_FIELD_PRINTING_HPP_

#include <ostream>

#include "circuit/utils/field_report.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"

namespace libff {

// GoogleTest prints the field values of a failed expectation through this: in decimal, where operator<<
// writes raw bytes.
inline void PrintTo(const mcl_bn128_Fr& x, std::ostream* os) {
    *os << pelm::decimalText(x);
}

}  // namespace libff

#endif  // TESTS_BLOCK_WITNESS_FIELD_PRINTING_HPP_
