/*
 * Raises a Miller-loop value to the final exponent in two stages. The first chunk applies the easy
 * part with the only inversion and lands the value in the cyclotomic subgroup. The last chunk
 * applies the hard part through exp_by_neg_z, cyclotomic squarings, conjugations and Frobenius
 * maps. The stages must run in that order, since cyclotomic squaring and conjugation-as-inverse
 * give correct powers only inside that subgroup.
 */
#include "libff/algebra/curves/alt_bn128/alt_bn128_final_exponentiation.hpp"

#include "libff/common/profiling.hpp"

namespace libff {

alt_bn128_Fq12 alt_bn128_final_exponentiation_first_chunk(const alt_bn128_Fq12& f) {
    enter_block("Call to alt_bn128_final_exponentiation_first_chunk", true);
    const alt_bn128_Fq12 A = f.conjugate();
    const alt_bn128_Fq12 B = f.inverse();
    // f^(q^6 - 1)
    const alt_bn128_Fq12 C = A * B;
    // Frobenius_map(2) raises C to q^2, so the product below is C^(q^2 + 1) = f^((q^6 - 1)(q^2 +
    // 1)).
    const alt_bn128_Fq12 D = C.Frobenius_map(2);
    const alt_bn128_Fq12 result = D * C;
    leave_block("Call to alt_bn128_final_exponentiation_first_chunk", true);
    return result;
}

alt_bn128_Fq12 alt_bn128_exp_by_neg_z(const alt_bn128_Fq12& x) {
    enter_block("Call to alt_bn128_exp_by_neg_z", true);
    alt_bn128_Fq12 result = alt_bn128_Fq12::one();
    bool found_one = false;
    // Left-to-right square-and-multiply over the bits of z; squaring starts only after the first
    // set bit, because squaring one gains nothing. For z = 5 (binary 101): x, then x^2, then x^4 *
    // x = x^5.
    for (size_t i = bigint<4>::max_bits(); i-- > 0;) {
        if (found_one) {
            result = result.cyclotomic_squared();
        }
        if (alt_bn128_final_exponent_z.test_bit(i)) {
            found_one = true;
            result = result * x;
        }
    }
    // In the cyclotomic subgroup conjugation is inversion, so this turns x^z into x^(-z) when z is
    // positive.
    if (!alt_bn128_final_exponent_is_z_neg) {
        result = result.conjugate();
    }
    leave_block("Call to alt_bn128_exp_by_neg_z", true);
    return result;
}

alt_bn128_Fq12 alt_bn128_final_exponentiation_last_chunk(const alt_bn128_Fq12& x) {
    enter_block("Call to alt_bn128_final_exponentiation_last_chunk", true);
    // The exponent each value carries is noted beside it.
    const alt_bn128_Fq12 A = alt_bn128_exp_by_neg_z(x);  // -z
    const alt_bn128_Fq12 B = A.cyclotomic_squared();     // -2z
    const alt_bn128_Fq12 C = B.cyclotomic_squared();     // -4z
    const alt_bn128_Fq12 D = C * B;                      // -6z
    const alt_bn128_Fq12 E = alt_bn128_exp_by_neg_z(D);  // 6z^2
    const alt_bn128_Fq12 F = E.cyclotomic_squared();     // 12z^2
    const alt_bn128_Fq12 G = alt_bn128_exp_by_neg_z(F);  // -12z^3
    const alt_bn128_Fq12 H = D.conjugate();              // 6z
    const alt_bn128_Fq12 I = G.conjugate();              // 12z^3
    const alt_bn128_Fq12 J = I * E;                      // 12z^3 + 6z^2
    const alt_bn128_Fq12 K = J * H;                      // 12z^3 + 6z^2 + 6z
    const alt_bn128_Fq12 L = K * B;                      // 12z^3 + 6z^2 + 4z
    const alt_bn128_Fq12 M = K * E;                      // 12z^3 + 12z^2 + 6z
    const alt_bn128_Fq12 N = M * x;                      // 12z^3 + 12z^2 + 6z + 1
    const alt_bn128_Fq12 O = L.Frobenius_map(1);         // q (12z^3 + 6z^2 + 4z)
    // Exponents add under multiplication: P carries q(12z^3 + 6z^2 + 4z) + 12z^3 + 12z^2 + 6z + 1.
    const alt_bn128_Fq12 P = O * N;
    const alt_bn128_Fq12 Q = K.Frobenius_map(2);  // q^2 (12z^3 + 6z^2 + 6z)
    const alt_bn128_Fq12 R = Q * P;
    // Conjugation inverts here only because x lies in the cyclotomic subgroup.
    const alt_bn128_Fq12 S = x.conjugate();       // -1
    const alt_bn128_Fq12 T = S * L;               // 12z^3 + 6z^2 + 4z - 1
    const alt_bn128_Fq12 U = T.Frobenius_map(3);  // q^3 (12z^3 + 6z^2 + 4z - 1)
    // Adds the q^3 term, completing the sum of all four Frobenius-weighted exponents.
    const alt_bn128_Fq12 result = U * R;
    leave_block("Call to alt_bn128_final_exponentiation_last_chunk", true);
    return result;
}

alt_bn128_GT alt_bn128_final_exponentiation(const alt_bn128_Fq12& f) {
    enter_block("Call to alt_bn128_final_exponentiation", true);
    const alt_bn128_Fq12 result =
        alt_bn128_final_exponentiation_last_chunk(alt_bn128_final_exponentiation_first_chunk(f));
    leave_block("Call to alt_bn128_final_exponentiation", true);
    return result;
}

}  // namespace libff
