/*
 * Reads a full proving key from a stream member by member in file order, each point through the
 * curve type's own >> and each failure rethrown as std::runtime_error whose message names the
 * member. The key is built in a local and moved into the target only after its last member is
 * read, and both operators run their bodies inside libff::guarded.
 */
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/alt_bn128_proving_key_stream.hpp"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "libff/common/checked_stream.hpp"
#include "libsnark/common/data_structures/sparse_vector_indices.hpp"

namespace libsnark {

namespace {

using libff::alt_bn128_G1;
using libff::alt_bn128_G2;
using KC = alt_bn128_knowledge_commitment;
using full_key = r1cs_gg_ppzksnark_zok_proving_key<libff::alt_bn128_pp>;

// flag + x + y: G1 65 bytes, G2 129 bytes.
constexpr size_t kCommitmentBytes = 129 + 65;

// Every message shares one prefix; a reader failing on the fourth B_query value of ten gives
// "reference-curve proving key, B_query record 3 of 10: " followed by the reader's own message.
[[noreturn]] void fail(const std::string& what, const std::string& why) {
    throw std::runtime_error("reference-curve proving key, " + what + ": " + why);
}

// Adds the member's name to whatever the record readers throw.
template <class Body>
auto in_member(const std::string& what, Body&& body) {
    // Only std::runtime_error is caught and renamed; any other exception passes through without
    // the member's name.
    try {
        return body();
    } catch (const std::runtime_error& e) {
        fail(what, e.what());
    }
}

template <class T>
T read_point(std::istream& in, const std::string& what) {
    return in_member(what, [&] {
        T p;
        in >> p;
        return p;
    });
}

sparse_vector<KC> read_sparse(std::istream& in, const std::string& what) {
    sparse_vector<KC> v;
    // The domain size, index and count lines are consumed here, reporting through fail; what comes
    // back is the value count as written in the file.
    const uint64_t value_count = read_sparse_indices(in, v, what, fail);
    // The reservation goes through room_for with the 194-byte record size instead of reserving the
    // file's count directly.
    v.values.reserve(libff::room_for(in, value_count, kCommitmentBytes));
    for (uint64_t i = 0; i < value_count; ++i) {
        const std::string record =
            what + " record " + std::to_string(i) + " of " + std::to_string(value_count);
        KC kc;
        // g2_part is read before g1_part because each value's G2 record precedes its G1 record in
        // the file.
        kc.g2_part = read_point<alt_bn128_G2>(in, record);
        kc.g1_part = read_point<alt_bn128_G1>(in, record);
        v.values.push_back(kc);
    }
    return v;
}

std::vector<alt_bn128_G1> read_point_vector(std::istream& in, const std::string& what) {
    return in_member(what, [&] {
        std::vector<alt_bn128_G1> v;
        in >> v;
        return v;
    });
}

}  // namespace

std::istream& operator>>(std::istream& in, sparse_vector<KC>& v) {
    return libff::guarded(in, [&] { v = read_sparse(in, "sparse knowledge-commitment vector"); });
}

std::istream& operator>>(std::istream& in, full_key& pk) {
    return libff::guarded(in, [&] {
        // Reading into a local keeps pk unchanged when any member throws; the move happens only
        // once all nine are read.
        full_key read;
        read.alpha_g1 = read_point<alt_bn128_G1>(in, "alpha_g1");
        read.beta_g1 = read_point<alt_bn128_G1>(in, "beta_g1");
        read.beta_g2 = read_point<alt_bn128_G2>(in, "beta_g2");
        read.delta_g1 = read_point<alt_bn128_G1>(in, "delta_g1");
        read.delta_g2 = read_point<alt_bn128_G2>(in, "delta_g2");
        read.A_query = read_point_vector(in, "A_query");
        read.B_query = read_sparse(in, "B_query");
        read.H_query = read_point_vector(in, "H_query");
        read.L_query = read_point_vector(in, "L_query");
        pk = std::move(read);
    });
}

}  // namespace libsnark
