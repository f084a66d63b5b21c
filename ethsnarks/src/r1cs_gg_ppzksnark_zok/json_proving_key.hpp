#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_JSON_PROVING_KEY_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_JSON_PROVING_KEY_HPP_

#include <string>

#include <nlohmann/json.hpp>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/point_types.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"

// The proving key given as one JSON object (as other Groth16 toolchains export it): "A", "B1", "B2",
// "C", "hExps" lists and the points "vk_alfa_1", "vk_beta_1", "vk_beta_2", "vk_delta_1", "vk_delta_2".
// Points are Jacobian: a G1 point [x, y, z], a G2 point [[x.c0, x.c1], [y.c0, y.c1], [z.c0, z.c1]]
// (real part first), every coordinate a string that mcl's base-field text reader accepts (decimal, "0x"
// hexadecimal); they are stored as they are, without normalisation.

namespace ethsnarks {

/// The integer in `text` by GMP's base-0 rule (as parse_FieldT) reduced modulo q. Throws
/// std::invalid_argument "Invalid field element" for text that is no integer, a negative integer or one
/// of 2^256 or more. Pure; needs the curve set-up.
libff::mcl_bn128_Fq parse_Fq(const std::string& text);

/// The G1 point of [x, y, z]. Throws std::invalid_argument for another shape, the JSON library's
/// type_error for a non-string coordinate and cybozu::Exception "fp:load:0" for a coordinate text that is
/// not a base-field element below q. No curve check.
G1T readG1(const nlohmann::json& in);

/// The G2 point of [[x.c0, x.c1], [y.c0, y.c1], [z.c0, z.c1]]; failures as readG1.
G2T readG2(const nlohmann::json& in);

/// Reads the JSON proving key at `in` and writes it as a nozk key file at `out`; returns true.
/// A_query = "A"; B_query over a domain of as many positions as "A" holds the (B2[e], B1[e]) of every
/// position e of "B1" whose G1 point is not zero; L_query = "C" from position 2 on (the key serves
/// circuits with one primary input, so "C" must hold one point per variable, as "A" does, and at least
/// two); H_query = "hExps". Every entry is read and checked, also those the key does not keep ("C"[0] and
/// "C"[1], the "B2" points where "B1" is zero or beyond its end); the key is then checked with
/// validate_proving_key. A missing list reads as an empty list. The file is read as bytes, at most 64 GiB,
/// and parsed with parse_json_file. When it cannot be opened (missing, a directory, no permission),
/// writes "Cannot open input file: <path>" to standard error and throws the libff::file_error. Our curve
/// set-up must have run. Throws: libff::file_error for a file that cannot be read whole; the JSON
/// library's parse_error, out_of_range (a missing point) or type_error; std::invalid_argument for a
/// malformed point, a list that is not an array, a "B2" shorter than "B1" or "A" and "C" not of one
/// point per variable; std::runtime_error for a zero alpha, beta or delta point, a point off its curve,
/// a G2 point outside the subgroup, or an output that cannot be written. Nothing is written on failure.
bool pk_bellman2ethsnarks(const std::string& in, const std::string& out);

}  // namespace ethsnarks

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_JSON_PROVING_KEY_HPP_
