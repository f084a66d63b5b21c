#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/proving_key_validation.hpp"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "libff/algebra/scalar_multiplication/scalar_mul.hpp"

namespace ethsnarks {

namespace {

using libff::mcl_bn128_G1;
using libff::mcl_bn128_G2;

[[noreturn]] void fail(const std::string& what, const std::string& why) {
    throw std::runtime_error("proving key, " + what + ": " + why);
}

// Empty when the point is sound, else the fault.
std::string fault_of(const mcl_bn128_G1& p) {
    return p.is_well_formed() ? std::string() : "G1 point not on the curve";
}

std::string fault_of(const mcl_bn128_G2& p) {
    if (!p.is_well_formed()) {
        return "G2 point not on the curve";
    }
    if (!libff::scalar_mul(p, libff::mcl_bn128_modulus_r).is_zero()) {
        return "G2 point not in the subgroup of order r";
    }
    return std::string();
}

template <class Point>
void check_point(const Point& p, const std::string& what) {
    const std::string fault = fault_of(p);
    if (!fault.empty()) {
        fail(what, fault);
    }
}

// Every point of a list, in parallel; the failure reported is the one at the lowest position.
template <class Point, class Get>
void check_list(size_t count, Get&& get, const std::string& what) {
    std::vector<std::string> faults(count);
#pragma omp parallel for schedule(dynamic, 64)
    for (int64_t i = 0; i < static_cast<int64_t>(count); ++i) {
        faults[static_cast<size_t>(i)] = fault_of(static_cast<const Point&>(get(static_cast<size_t>(i))));
    }
    for (size_t i = 0; i < count; ++i) {
        if (!faults[i].empty()) {
            fail(what + " point " + std::to_string(i), faults[i]);
        }
    }
}

void check_g1_list(const std::vector<mcl_bn128_G1>& v, const std::string& what) {
    check_list<mcl_bn128_G1>(
        v.size(), [&](size_t i) -> const mcl_bn128_G1& { return v[i]; }, what);
}

template <class Key>
void check_head(const Key& pk) {
    check_point(pk.alpha_g1, "alpha_g1");
    check_point(pk.beta_g1, "beta_g1");
    check_point(pk.beta_g2, "beta_g2");
    check_point(pk.delta_g1, "delta_g1");
    check_point(pk.delta_g2, "delta_g2");
}

}  // namespace

void validate_proving_key(const libsnark::r1cs_gg_ppzksnark_zok_proving_key<libff::mcl_bn128_pp>& pk) {
    check_head(pk);
    check_g1_list(pk.A_query, "A_query");
    const auto& b = pk.B_query.values;
    check_list<mcl_bn128_G2>(
        b.size(), [&](size_t i) -> const mcl_bn128_G2& { return b[i].g2_part; }, "B_query G2 part");
    check_list<mcl_bn128_G1>(
        b.size(), [&](size_t i) -> const mcl_bn128_G1& { return b[i].g1_part; }, "B_query G1 part");
    check_g1_list(pk.H_query, "H_query");
    check_g1_list(pk.L_query, "L_query");
}

void validate_proving_key(const libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<libff::mcl_bn128_pp>& pk) {
    check_head(pk);
    check_g1_list(pk.A_query.values, "A_query");
    check_list<mcl_bn128_G2>(
        pk.B_query.values.size(), [&](size_t i) -> const mcl_bn128_G2& { return pk.B_query.values[i]; },
        "B_query");
    check_g1_list(pk.H_query, "H_query");
    check_g1_list(pk.L_query, "L_query");
}

}  // namespace ethsnarks
