/*
 * Computes the optimal ate pairing of the reference curve in two halves. The G2 precomputation
 * walks the loop count's bits on the twist with doubling and addition steps and records one line
 * per step. The Miller loops then replay those lines, in the same order, at the G1 point's affine
 * coordinates. for_each_loop_bit is the single walk shared by the precomputation, line_count and
 * both loops, which keeps the list one side writes and the index the other side reads in step. A
 * zero point yields no lines and a Miller value of one, and any other list length than
 * line_count() is rejected before indexing.
 */
#include "libff/algebra/curves/alt_bn128/alt_bn128_pairing.hpp"

#include <stdexcept>
#include <string>

#include "libff/common/profiling.hpp"

namespace libff {

namespace {

// The bits of the loop count after its most significant set bit, most significant first, as the loops
// walk them; step(bit) is called for each.
template <typename Step>
void for_each_loop_bit(Step step) {
    // found_one stays false through the leading zeros and the top set bit itself, so step sees
    // only the bits after it; for a loop count of binary 1011 the calls are step(false),
    // step(true), step(true).
    bool found_one = false;
    // Counting down with i-- > 0 visits max_bits()-1 through 0 and stops without the unsigned wrap
    // that i >= 0 would cause.
    for (size_t i = bigint<4>::max_bits(); i-- > 0;) {
        const bool bit = alt_bn128_ate_loop_count.test_bit(i);
        if (!found_one) {
            found_one = bit;
            continue;
        }
        step(bit);
    }
}

// The lines a precomputation of a non-zero point holds: a doubling per loop bit, an addition per set bit,
// and the two Frobenius additions.
size_t line_count() {
    // Starting at 2 covers the two Frobenius additions; for the binary 1011 example the count is 2
    // + 1 + 2 + 2 = 7.
    size_t count = 2;
    for_each_loop_bit([&count](bool bit) { count += bit ? 2 : 1; });
    return count;
}

// Recognises the affine form precompute_G1 yields for the zero point.
bool is_zero_precomp(const alt_bn128_ate_G1_precomp& prec_P) {
    return prec_P.affine_x.is_zero() && prec_P.affine_y == alt_bn128_Fq::one();
}

// (0, one) lies on neither curve, so it marks the zero point unambiguously.
bool is_zero_precomp(const alt_bn128_ate_G2_precomp& prec_Q) {
    // The empty list is required too, so a record with these coordinates but some lines is not
    // taken as zero and goes on to the length check.
    return prec_Q.affine_x.is_zero() && prec_Q.affine_y == alt_bn128_Fq2::one() && prec_Q.lines.empty();
}

// Whether the pair contributes lines; throws for a line list of the wrong length.
bool pair_has_lines(const alt_bn128_ate_G1_precomp& prec_P, const alt_bn128_ate_G2_precomp& prec_Q) {
    // A zero Q is tested first, so its empty list is never held to line_count().
    if (is_zero_precomp(prec_Q)) {
        return false;
    }
    const size_t expected = line_count();
    if (prec_Q.lines.size() != expected) {
        throw std::invalid_argument("alt_bn128 Miller loop: the G2 precomputation holds " +
                                    std::to_string(prec_Q.lines.size()) + " lines, expected " +
                                    std::to_string(expected));
    }
    // The G2 list is validated even when P is zero, so a malformed list throws whatever P is.
    return !is_zero_precomp(prec_P);
}

alt_bn128_Fq12 apply_line(const alt_bn128_Fq12& f, const alt_bn128_ate_G1_precomp& prec_P,
                          const alt_bn128_ate_ell_coeffs& c) {
    // Evaluates the stored line at P by scaling line_y by P's y and line_x by P's x, then
    // multiplies it into f as a sparse factor through mul_by_024.
    return f.mul_by_024(c.line_const, prec_P.affine_y * c.line_y, prec_P.affine_x * c.line_x);
}

}  // namespace

alt_bn128_ate_G1_precomp alt_bn128_ate_precompute_G1(const alt_bn128_G1& P) {
    enter_block("Call to alt_bn128_ate_precompute_G1", true);
    // P is const, so a copy is normalised to affine form.
    alt_bn128_G1 Pcopy = P;
    Pcopy.to_affine_coordinates();
    alt_bn128_ate_G1_precomp result;
    result.affine_x = Pcopy.X;
    result.affine_y = Pcopy.Y;
    leave_block("Call to alt_bn128_ate_precompute_G1", true);
    return result;
}

void doubling_step_for_flipped_miller_loop(const alt_bn128_Fq two_inverse, alt_bn128_G2& R,
                                           alt_bn128_ate_ell_coeffs& c) {
    // The old coordinates are copied because R is overwritten below while every derived value
    // still depends on them.
    const alt_bn128_Fq2 X = R.X, Y = R.Y, Z = R.Z;
    // Multiplying by two_inverse halves A and G without a field division per step.
    const alt_bn128_Fq2 A = two_inverse * (X * Y);
    const alt_bn128_Fq2 B = Y.squared();
    const alt_bn128_Fq2 C = Z.squared();
    const alt_bn128_Fq2 D = C + C + C;
    const alt_bn128_Fq2 E = alt_bn128_twist_coeff_b * D;
    const alt_bn128_Fq2 F = E + E + E;
    const alt_bn128_Fq2 G = two_inverse * (B + F);
    const alt_bn128_Fq2 H = (Y + Z).squared() - (B + C);
    const alt_bn128_Fq2 I = E - B;
    const alt_bn128_Fq2 J = X.squared();
    const alt_bn128_Fq2 E_squared = E.squared();

    R.X = A * (B - F);
    R.Y = G.squared() - (E_squared + E_squared + E_squared);
    R.Z = B * H;

    // The constant term is fixed here; the other two terms only become a line once apply_line
    // scales them by P's coordinates.
    c.line_const = alt_bn128_twist * I;
    c.line_y = -H;
    c.line_x = J + J + J;
}

void mixed_addition_step_for_flipped_miller_loop(const alt_bn128_G2 base, alt_bn128_G2& R,
                                                 alt_bn128_ate_ell_coeffs& c) {
    // As in the doubling step, R's old coordinates are copied before R is overwritten.
    const alt_bn128_Fq2 X1 = R.X, Y1 = R.Y, Z1 = R.Z;
    const alt_bn128_Fq2& x2 = base.X;
    const alt_bn128_Fq2& y2 = base.Y;

    // Scaling base by Z1 compares it with R without converting R to affine form.
    const alt_bn128_Fq2 D = X1 - x2 * Z1;
    const alt_bn128_Fq2 E = Y1 - y2 * Z1;
    const alt_bn128_Fq2 F = D.squared();
    const alt_bn128_Fq2 G = E.squared();
    const alt_bn128_Fq2 H = D * F;
    const alt_bn128_Fq2 I = X1 * F;
    const alt_bn128_Fq2 J = H + Z1 * G - (I + I);

    R.X = D * J;
    R.Y = E * (I - J) - H * Y1;
    R.Z = Z1 * H;

    c.line_const = alt_bn128_twist * (E * x2 - D * y2);
    c.line_y = D;
    c.line_x = -E;
}

alt_bn128_ate_G2_precomp alt_bn128_ate_precompute_G2(const alt_bn128_G2& Q) {
    enter_block("Call to alt_bn128_ate_precompute_G2", true);
    // Copied so the affine conversion leaves the caller's Q untouched.
    alt_bn128_G2 Qcopy(Q);
    Qcopy.to_affine_coordinates();

    alt_bn128_ate_G2_precomp result;
    result.affine_x = Qcopy.X;
    result.affine_y = Qcopy.Y;
    // The zero point has no affine form for its Frobenius images to start from: it keeps no lines, and
    // the Miller loops let it contribute the unit.
    if (!Qcopy.is_zero()) {
        // Computed once per precomputation and reused by every doubling step.
        const alt_bn128_Fq two_inverse = alt_bn128_Fq(bigint<4>("2")).inverse();
        // Z = 1 turns the affine Qcopy into the projective starting point of the walk.
        alt_bn128_G2 R(Qcopy.X, Qcopy.Y, alt_bn128_Fq2::one());
        // The exact final length is known, so the vector never reallocates.
        result.lines.reserve(line_count());
        // One scratch record: each step overwrites all three fields before push_back copies it.
        alt_bn128_ate_ell_coeffs c;
        for_each_loop_bit([&](bool bit) {
            doubling_step_for_flipped_miller_loop(two_inverse, R, c);
            result.lines.push_back(c);
            if (bit) {
                mixed_addition_step_for_flipped_miller_loop(Qcopy, R, c);
                result.lines.push_back(c);
            }
        });

        // Q1 and Q2 are successive mul_by_q images of Q; Q2's y is negated before its addition.
        const alt_bn128_G2 Q1 = Qcopy.mul_by_q();
        alt_bn128_G2 Q2 = Q1.mul_by_q();
        // Negating R here pairs with the f.inverse() the Miller loops apply at the same point, so
        // the two Frobenius lines start from the matching point.
        if (alt_bn128_ate_is_loop_count_neg) {
            R.Y = -R.Y;
        }
        Q2.Y = -Q2.Y;

        mixed_addition_step_for_flipped_miller_loop(Q1, R, c);
        result.lines.push_back(c);
        mixed_addition_step_for_flipped_miller_loop(Q2, R, c);
        result.lines.push_back(c);
    }
    leave_block("Call to alt_bn128_ate_precompute_G2", true);
    return result;
}

alt_bn128_Fq12 alt_bn128_ate_miller_loop(const alt_bn128_ate_G1_precomp& prec_P,
                                         const alt_bn128_ate_G2_precomp& prec_Q) {
    // Checked before enter_block, so a throw never skips the matching leave_block.
    const bool has_lines = pair_has_lines(prec_P, prec_Q);
    enter_block("Call to alt_bn128_ate_miller_loop", true);
    alt_bn128_Fq12 f = alt_bn128_Fq12::one();
    if (has_lines) {
        // idx follows the precomputation's push order: one line per doubling, one more per set
        // bit, then the two Frobenius lines.
        size_t idx = 0;
        for_each_loop_bit([&](bool bit) {
            f = f.squared_complex();
            f = apply_line(f, prec_P, prec_Q.lines[idx++]);
            if (bit) {
                f = apply_line(f, prec_P, prec_Q.lines[idx++]);
            }
        });
        if (alt_bn128_ate_is_loop_count_neg) {
            // The inversion falls exactly where the precomputation negated R.
            f = f.inverse();
        }
        f = apply_line(f, prec_P, prec_Q.lines[idx++]);
        f = apply_line(f, prec_P, prec_Q.lines[idx++]);
    }
    leave_block("Call to alt_bn128_ate_miller_loop", true);
    return f;
}

alt_bn128_Fq12 alt_bn128_ate_double_miller_loop(const alt_bn128_ate_G1_precomp& prec_P1,
                                                const alt_bn128_ate_G2_precomp& prec_Q1,
                                                const alt_bn128_ate_G1_precomp& prec_P2,
                                                const alt_bn128_ate_G2_precomp& prec_Q2) {
    // Both pairs are validated before any arithmetic, so either bad list throws with no block
    // open.
    const bool first_has_lines = pair_has_lines(prec_P1, prec_Q1);
    const bool second_has_lines = pair_has_lines(prec_P2, prec_Q2);
    enter_block("Call to alt_bn128_ate_double_miller_loop", true);
    alt_bn128_Fq12 f = alt_bn128_Fq12::one();
    // One index serves both lists, which the checks above give the same length and step order.
    size_t idx = 0;
    const auto apply_both = [&]() {
        if (first_has_lines) {
            f = apply_line(f, prec_P1, prec_Q1.lines[idx]);
        }
        if (second_has_lines) {
            f = apply_line(f, prec_P2, prec_Q2.lines[idx]);
        }
        // idx advances even when a pair is skipped, so the other pair's lines stay aligned with
        // the loop.
        ++idx;
    };
    for_each_loop_bit([&](bool bit) {
        // One squaring per bit is shared by both pairs, instead of squaring twice in two separate
        // loops.
        f = f.squared_complex();
        apply_both();
        if (bit) {
            apply_both();
        }
    });
    if (alt_bn128_ate_is_loop_count_neg) {
        f = f.inverse();
    }
    apply_both();
    apply_both();
    leave_block("Call to alt_bn128_ate_double_miller_loop", true);
    return f;
}

alt_bn128_Fq12 alt_bn128_ate_pairing(const alt_bn128_G1& P, const alt_bn128_G2& Q) {
    enter_block("Call to alt_bn128_ate_pairing", true);
    const alt_bn128_ate_G1_precomp prec_P = alt_bn128_ate_precompute_G1(P);
    const alt_bn128_ate_G2_precomp prec_Q = alt_bn128_ate_precompute_G2(Q);
    const alt_bn128_Fq12 result = alt_bn128_ate_miller_loop(prec_P, prec_Q);
    leave_block("Call to alt_bn128_ate_pairing", true);
    return result;
}

alt_bn128_GT alt_bn128_ate_reduced_pairing(const alt_bn128_G1& P, const alt_bn128_G2& Q) {
    enter_block("Call to alt_bn128_ate_reduced_pairing", true);
    const alt_bn128_Fq12 f = alt_bn128_ate_pairing(P, Q);
    // The final exponentiation turns the unreduced Miller value into an element of GT.
    const alt_bn128_GT result = alt_bn128_final_exponentiation(f);
    leave_block("Call to alt_bn128_ate_reduced_pairing", true);
    return result;
}

// The unprefixed functions below forward unchanged to the ate versions.
alt_bn128_ate_G1_precomp alt_bn128_precompute_G1(const alt_bn128_G1& P) {
    return alt_bn128_ate_precompute_G1(P);
}

alt_bn128_ate_G2_precomp alt_bn128_precompute_G2(const alt_bn128_G2& Q) {
    return alt_bn128_ate_precompute_G2(Q);
}

alt_bn128_Fq12 alt_bn128_miller_loop(const alt_bn128_ate_G1_precomp& prec_P,
                                     const alt_bn128_ate_G2_precomp& prec_Q) {
    return alt_bn128_ate_miller_loop(prec_P, prec_Q);
}

alt_bn128_Fq12 alt_bn128_double_miller_loop(const alt_bn128_ate_G1_precomp& prec_P1,
                                            const alt_bn128_ate_G2_precomp& prec_Q1,
                                            const alt_bn128_ate_G1_precomp& prec_P2,
                                            const alt_bn128_ate_G2_precomp& prec_Q2) {
    return alt_bn128_ate_double_miller_loop(prec_P1, prec_Q1, prec_P2, prec_Q2);
}

alt_bn128_Fq12 alt_bn128_pairing(const alt_bn128_G1& P, const alt_bn128_G2& Q) {
    return alt_bn128_ate_pairing(P, Q);
}

alt_bn128_GT alt_bn128_reduced_pairing(const alt_bn128_G1& P, const alt_bn128_G2& Q) {
    return alt_bn128_ate_reduced_pairing(P, Q);
}

}  // namespace libff
