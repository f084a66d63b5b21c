#ifndef LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_JACOBIAN_HPP_
#define LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_JACOBIAN_HPP_

#include <cstddef>
#include <vector>

#include "libff/algebra/curves/alt_bn128/alt_bn128_batch_invert.hpp"

namespace libff {

// The group law of y^2 = x^3 + b (a = 0) in Jacobian coordinates, written once for both reference groups.
// PointT has public fields X, Y, Z of one field type, a constructor PointT(X, Y, Z) and is_zero(); the
// field type has +, -, *, unary -, squared(), inverse(), is_zero() and static zero() and one(). A point
// with Z = 0 is the point at infinity. Every function but the normalisations is a pure function of its
// arguments; only batch_to_affine allocates.
namespace alt_bn128_jacobian {

// Equality of the represented points: all zero points are equal, whatever their X and Y.
template <typename PointT>
bool equal(const PointT& p, const PointT& q) {
    if (p.is_zero()) {
        return q.is_zero();
    }
    if (q.is_zero()) {
        return false;
    }
    const auto Z1Z1 = p.Z.squared();
    const auto Z2Z2 = q.Z.squared();
    if (p.X * Z2Z2 != q.X * Z1Z1) {
        return false;
    }
    const auto Z1_cubed = p.Z * Z1Z1;
    const auto Z2_cubed = q.Z * Z2Z2;
    return p.Y * Z2_cubed == q.Y * Z1_cubed;
}

// dbl-2009-l. A zero point comes back unchanged; a point with Y = 0 gives Z3 = 0.
template <typename PointT>
PointT dbl(const PointT& p) {
    if (p.is_zero()) {
        return p;
    }
    const auto A = p.X.squared();
    const auto B = p.Y.squared();
    const auto C = B.squared();
    auto D = (p.X + B).squared() - A - C;
    D = D + D;
    const auto E = A + A + A;
    const auto F = E.squared();
    const auto X3 = F - (D + D);
    auto eight_C = C + C;
    eight_C = eight_C + eight_C;
    eight_C = eight_C + eight_C;
    const auto Y3 = E * (D - X3) - eight_C;
    const auto YZ = p.Y * p.Z;
    return PointT(X3, Y3, YZ + YZ);
}

// The add-2007-bl formulas once U1, U2, S1, S2 are known and the operands are neither equal nor zero;
// Q = -P gives H = 0 and so the zero point.
template <typename PointT, typename FieldT>
PointT add_distinct(const PointT& p, const PointT& q, const FieldT& Z1Z1, const FieldT& Z2Z2,
                    const FieldT& U1, const FieldT& U2, const FieldT& S1, const FieldT& S2) {
    const FieldT H = U2 - U1;
    const FieldT S2_minus_S1 = S2 - S1;
    const FieldT r = S2_minus_S1 + S2_minus_S1;
    const FieldT I = (H + H).squared();
    const FieldT J = H * I;
    const FieldT V = U1 * I;
    const FieldT X3 = r.squared() - J - (V + V);
    const FieldT S1J = S1 * J;
    const FieldT Y3 = r * (V - X3) - (S1J + S1J);
    const FieldT Z3 = ((p.Z + q.Z).squared() - Z1Z1 - Z2Z2) * H;
    return PointT(X3, Y3, Z3);
}

// P + Q by add-2007-bl, doubling when the operands represent the same point. Either may be zero.
template <typename PointT>
PointT add(const PointT& p, const PointT& q) {
    if (p.is_zero()) {
        return q;
    }
    if (q.is_zero()) {
        return p;
    }
    const auto Z1Z1 = p.Z.squared();
    const auto Z2Z2 = q.Z.squared();
    const auto U1 = p.X * Z2Z2;
    const auto U2 = q.X * Z1Z1;
    const auto S1 = p.Y * (q.Z * Z2Z2);
    const auto S2 = q.Y * (p.Z * Z1Z1);
    if (U1 == U2 && S1 == S2) {
        return dbl(p);
    }
    return add_distinct(p, q, Z1Z1, Z2Z2, U1, U2, S1, S2);
}

// The same sum as add(), deciding the doubling case by equal() first.
template <typename PointT>
PointT add_checking_equality(const PointT& p, const PointT& q) {
    if (p.is_zero()) {
        return q;
    }
    if (q.is_zero()) {
        return p;
    }
    if (equal(p, q)) {
        return dbl(p);
    }
    const auto Z1Z1 = p.Z.squared();
    const auto Z2Z2 = q.Z.squared();
    const auto U1 = p.X * Z2Z2;
    const auto U2 = q.X * Z1Z1;
    const auto S1 = (p.Y * q.Z) * Z2Z2;
    const auto S2 = (q.Y * p.Z) * Z1Z1;
    return add_distinct(p, q, Z1Z1, Z2Z2, U1, U2, S1, S2);
}

// P + Q by madd-2007-bl for a Q whose Z is one (or Q zero). Nothing checks Q's form: any other Q gives a
// wrong sum.
template <typename PointT>
PointT mixed_add(const PointT& p, const PointT& q) {
    if (p.is_zero()) {
        return q;
    }
    if (q.is_zero()) {
        return p;
    }
    const auto Z1Z1 = p.Z.squared();
    const auto U2 = q.X * Z1Z1;
    const auto S2 = q.Y * (p.Z * Z1Z1);
    if (p.X == U2 && p.Y == S2) {
        return dbl(p);
    }
    const auto H = U2 - p.X;
    const auto HH = H.squared();
    auto I = HH + HH;
    I = I + I;
    const auto J = H * I;
    const auto S2_minus_Y1 = S2 - p.Y;
    const auto r = S2_minus_Y1 + S2_minus_Y1;
    const auto V = p.X * I;
    const auto X3 = r.squared() - J - V - V;
    const auto Y1J = p.Y * J;
    const auto Y3 = r * (V - X3) - Y1J - Y1J;
    const auto Z3 = (p.Z + H).squared() - Z1Z1 - HH;
    return PointT(X3, Y3, Z3);
}

// Whether the point satisfies Y^2 = X^3 + b*Z^6; zero counts as well formed. No subgroup test.
template <typename PointT, typename FieldT>
bool is_on_curve(const PointT& p, const FieldT& b) {
    if (p.is_zero()) {
        return true;
    }
    const FieldT X2 = p.X.squared();
    const FieldT Y2 = p.Y.squared();
    const FieldT Z2 = p.Z.squared();
    const FieldT X3 = p.X * X2;
    const FieldT Z3 = p.Z * Z2;
    const FieldT Z6 = Z3.squared();
    return Y2 == X3 + b * Z6;
}

// Brings p to affine form in place with one field inversion: any zero point becomes exactly (0, one, 0),
// any other point (X/Z^2, Y/Z^3, one).
template <typename PointT>
void to_affine(PointT& p) {
    using FieldT = decltype(PointT::X);
    if (p.is_zero()) {
        p.X = FieldT::zero();
        p.Y = FieldT::one();
        p.Z = FieldT::zero();
        return;
    }
    const FieldT Z_inv = p.Z.inverse();
    const FieldT Z2_inv = Z_inv.squared();
    const FieldT Z3_inv = Z2_inv * Z_inv;
    p.X = p.X * Z2_inv;
    p.Y = p.Y * Z3_inv;
    p.Z = FieldT::one();
}

// to_affine for every point of vec with a single field inversion for all non-zero points (batch_invert
// of their Z, in vector order); zero points are brought to (0, one, 0) one by one. Allocates the vector of
// Z values and batch_invert's prefix products.
template <typename PointT>
void batch_to_affine(std::vector<PointT>& vec) {
    using FieldT = decltype(PointT::X);
    std::vector<FieldT> Z_vec;
    Z_vec.reserve(vec.size());
    for (const PointT& el : vec) {
        if (!el.is_zero()) {
            Z_vec.push_back(el.Z);
        }
    }
    batch_invert(Z_vec);
    const FieldT one = FieldT::one();
    size_t next = 0;
    for (PointT& el : vec) {
        if (el.is_zero()) {
            to_affine(el);
            continue;
        }
        const FieldT& Z_inv = Z_vec[next++];
        const FieldT Z2_inv = Z_inv.squared();
        const FieldT Z3_inv = Z_inv * Z2_inv;
        el.X = el.X * Z2_inv;
        el.Y = el.Y * Z3_inv;
        el.Z = one;
    }
}

}  // namespace alt_bn128_jacobian

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_JACOBIAN_HPP_
