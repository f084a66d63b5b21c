/*
 * Tests G1 and G2 points and turns a fault into an exception carrying the caller's label:
 * point_fault names the fault, validate throws it, validate_nonzero first refuses zero, and the
 * public overloads only pick the group.
 */
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/point_validation.hpp"

#include "libff/algebra/scalar_multiplication/scalar_mul.hpp"

namespace ethsnarks {

namespace {

template <class Point>
void validate(const Point& p, const std::string& what) {
    const std::string fault = point_fault(p);
    if (!fault.empty()) {
        throw std::runtime_error(what + ": " + fault);
    }
}

template <class Point>
void validate_nonzero(const Point& p, const std::string& what) {
    // Tested before validate, since the zero point would pass the curve checks.
    if (p.is_zero()) {
        throw std::runtime_error(what + ": the zero point");
    }
    validate(p, what);
}

}  // namespace

std::string point_fault(const G1T& p) {
    return p.is_well_formed() ? std::string() : "G1 point not on the curve";
}

std::string point_fault(const G2T& p) {
    if (!p.is_well_formed()) {
        return "G2 point not on the curve";
    }
    // Zero skips the costly multiplication; r·p zero with p non-zero means p's order divides the
    // prime r, so equals r.
    if (!p.is_zero() && !libff::scalar_mul(p, libff::mcl_bn128_modulus_r).is_zero()) {
        return "G2 point not in the subgroup of order r";
    }
    return std::string();
}

void validate_point(const G1T& p, const std::string& what) {
    validate(p, what);
}

void validate_point(const G2T& p, const std::string& what) {
    validate(p, what);
}

void validate_nonzero_point(const G1T& p, const std::string& what) {
    validate_nonzero(p, what);
}

void validate_nonzero_point(const G2T& p, const std::string& what) {
    validate_nonzero(p, what);
}

}  // namespace ethsnarks
