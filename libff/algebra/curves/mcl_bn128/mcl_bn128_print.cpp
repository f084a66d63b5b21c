#include "libff/algebra/curves/mcl_bn128/mcl_bn128_print.hpp"

#include <iostream>
#include <sstream>

#include "mcl/fp.hpp"
#include "mcl/fp2.hpp"

namespace libff {

namespace {

// The line is formatted completely before it is written, so a coordinate the field writer refuses
// leaves standard output untouched; the text inherits standard output's base flags.
template <class Point>
void print_point(const Point& g) {
    if (g.is_zero()) {
        std::cout << "O\n";
        return;
    }
    std::ostringstream line;
    line.flags(std::cout.flags());
    line << "(" << g.pt.x << " : " << g.pt.y << " : " << g.pt.z << ")\n";
    std::cout << line.str();
}

}  // namespace

void print_coordinates(const mcl_bn128_G1& g) {
    print_point(g);
}

void print_coordinates(const mcl_bn128_G2& g) {
    print_point(g);
}

void print(const mcl_bn128_G1& g) {
    mcl_bn128_G1 affine = g;
    affine.to_affine_coordinates();
    print_point(affine);
}

void print(const mcl_bn128_G2& g) {
    mcl_bn128_G2 affine = g;
    affine.to_affine_coordinates();
    print_point(affine);
}

}  // namespace libff
