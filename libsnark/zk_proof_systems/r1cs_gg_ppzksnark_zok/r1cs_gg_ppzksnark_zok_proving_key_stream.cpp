/*
 * Reads and writes the mcl_bn128 proving keys, full and nozk, in the stream format the header
 * describes. Each reader runs inside libff::guarded, builds its result in a local value and moves
 * it into the target only after every member has been read, so a failure leaves the target as it
 * was. Record readers throw bare reasons as std::runtime_error; in_member and read_records add the
 * member name and record position, and fail adds the "proving key" lead. Writers stream the
 * members in the same order the readers expect.
 */
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_stream.hpp"

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "libff/common/checked_stream.hpp"
#include "libsnark/common/data_structures/sparse_vector_indices.hpp"

namespace libsnark {

namespace {

using libff::mcl_bn128_G1;
using libff::mcl_bn128_G2;
using KC = mcl_bn128_knowledge_commitment;
using nozk_key = r1cs_gg_ppzksnark_zok_proving_key_nozk<libff::mcl_bn128_pp>;
using full_key = r1cs_gg_ppzksnark_zok_proving_key<libff::mcl_bn128_pp>;

// Every message has the form "proving key, <what>: <why>", e.g. "proving key, H_query count:
// <reason>".
[[noreturn]] void fail(const std::string& what, const std::string& why) {
    throw std::runtime_error("proving key, " + what + ": " + why);
}

// Adds the member's name to a failure of the record reader called in body.
template <class Body>
auto in_member(const std::string& what, Body&& body) {
    // Only std::runtime_error gets the name; std::bad_alloc and other exceptions pass through
    // unchanged.
    try {
        return body();
    } catch (const std::runtime_error& e) {
        fail(what, e.what());
    }
}

// A count line comes before each list, so a damaged count is reported under the member's name plus
// " count".
uint64_t read_number(std::istream& in, const std::string& what) {
    return in_member(what, [&] { return libff::read_decimal_line(in); });
}

// The flag byte is looked at before libff's record reader, which would take any byte but '0' as the
// zero point: in a key file anything else is damage.
void check_flag(std::istream& in) {
    // peek leaves the byte in the stream, so libff's record reader still sees the flag it needs.
    const int flag = in.peek();
    if (flag == std::char_traits<char>::eof()) {
        throw std::runtime_error("the stream ended before the point record");
    }
    if (flag != '0' && flag != '1') {
        char hex[16];
        // The masked byte is printed as two hex digits, so a non-printing byte still gives a
        // readable message.
        std::snprintf(hex, sizeof hex, "0x%02x", static_cast<unsigned>(flag & 0xff));
        throw std::runtime_error(std::string("flag byte ") + hex + " is neither '0' nor '1'");
    }
}

template <class T>
T read_record(std::istream& in) {
    T p;
    check_flag(in);
    in >> p;
    return p;
}

template <>
KC read_record<KC>(std::istream& in) {
    KC kc;
    // The G2 part is read first to match operator<<, which writes g2_part before g1_part; swapping
    // either side breaks every existing file.
    kc.g2_part = read_record<mcl_bn128_G2>(in);
    kc.g1_part = read_record<mcl_bn128_G1>(in);
    return kc;
}

template <class T>
T read_member(std::istream& in, const std::string& what) {
    return in_member(what, [&] { return read_record<T>(in); });
}

// Bytes per record on the stream, used only to size reservations; 290 is 193 + 97. Types without a
// specialization get 0.
template <class T>
constexpr size_t kRecordBytes = 0;
template <>
constexpr size_t kRecordBytes<mcl_bn128_G1> = 97;
template <>
constexpr size_t kRecordBytes<mcl_bn128_G2> = 193;
template <>
constexpr size_t kRecordBytes<KC> = 290;

template <class T>
void read_records(std::istream& in, uint64_t count, std::vector<T>& out, const std::string& what) {
    // The reservation is computed by libff::room_for from the record size rather than taken from
    // count as is; the list then grows by push_back with each record actually read.
    out.reserve(libff::room_for(in, count, kRecordBytes<T>));
    for (uint64_t i = 0; i < count; ++i) {
        try {
            out.push_back(read_record<T>(in));
        } catch (const std::runtime_error& e) {
            // A failure on the fourth of 10 H_query records reads "proving key, H_query record 3
            // of 10: <reason>".
            fail(what + " record " + std::to_string(i) + " of " + std::to_string(count), e.what());
        }
    }
}

std::vector<mcl_bn128_G1> read_point_vector(std::istream& in, const std::string& what) {
    const uint64_t count = read_number(in, what + " count");
    std::vector<mcl_bn128_G1> v;
    read_records(in, count, v, what);
    return v;
}

template <class T>
void write_sparse(std::ostream& out, const sparse_vector<T>& v) {
    // The order here (domain size, index count, indices, value count, values) is the order
    // read_sparse and read_sparse_indices expect.
    libff::write_decimal_line(out, v.domain_size());
    libff::write_decimal_line(out, v.indices.size());
    for (const size_t index : v.indices) {
        libff::write_decimal_line(out, index);
    }
    libff::write_decimal_line(out, v.values.size());
    for (const T& value : v.values) {
        out << value;
    }
}

template <class T>
sparse_vector<T> read_sparse(std::istream& in, const std::string& what) {
    sparse_vector<T> v;
    // The domain size, index lines and value count line are read by read_sparse_indices, which
    // reports through fail; its result is the number of value records that follow.
    const uint64_t value_count = read_sparse_indices(in, v, what, fail);
    read_records(in, value_count, v.values, what);
    return v;
}

template <class Key>
void write_head(std::ostream& out, const Key& pk) {
    // Both key types share these five head members, so one template serves the full and the nozk
    // file.
    out << pk.alpha_g1 << pk.beta_g1 << pk.beta_g2 << pk.delta_g1 << pk.delta_g2;
}

template <class Key>
void read_head(std::istream& in, Key& pk) {
    pk.alpha_g1 = read_member<mcl_bn128_G1>(in, "alpha_g1");
    pk.beta_g1 = read_member<mcl_bn128_G1>(in, "beta_g1");
    pk.beta_g2 = read_member<mcl_bn128_G2>(in, "beta_g2");
    pk.delta_g1 = read_member<mcl_bn128_G1>(in, "delta_g1");
    pk.delta_g2 = read_member<mcl_bn128_G2>(in, "delta_g2");
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const KC& kc) {
    return out << kc.g2_part << kc.g1_part;
}

std::istream& operator>>(std::istream& in, KC& kc) {
    // Going through read_member puts "knowledge commitment" in front of any failure of either
    // part.
    return libff::guarded(in, [&] { kc = read_member<KC>(in, "knowledge commitment"); });
}

std::ostream& operator<<(std::ostream& out, const sparse_vector<mcl_bn128_G1>& v) {
    write_sparse(out, v);
    return out;
}

std::istream& operator>>(std::istream& in, sparse_vector<mcl_bn128_G1>& v) {
    return libff::guarded(in, [&] { v = read_sparse<mcl_bn128_G1>(in, "sparse G1 vector"); });
}

std::ostream& operator<<(std::ostream& out, const sparse_vector<mcl_bn128_G2>& v) {
    write_sparse(out, v);
    return out;
}

std::istream& operator>>(std::istream& in, sparse_vector<mcl_bn128_G2>& v) {
    return libff::guarded(in, [&] { v = read_sparse<mcl_bn128_G2>(in, "sparse G2 vector"); });
}

std::ostream& operator<<(std::ostream& out, const sparse_vector<KC>& v) {
    write_sparse(out, v);
    return out;
}

std::istream& operator>>(std::istream& in, sparse_vector<KC>& v) {
    return libff::guarded(in, [&] { v = read_sparse<KC>(in, "sparse knowledge-commitment vector"); });
}

std::ostream& operator<<(std::ostream& out, const nozk_key& pk) {
    write_head(out, pk);
    write_sparse(out, pk.A_query);
    write_sparse(out, pk.B_query);
    out << pk.H_query << pk.L_query;
    return out;
}

std::istream& operator>>(std::istream& in, nozk_key& pk) {
    std::cout << "Start loading pk" << std::endl;
    return libff::guarded(in, [&] {
        nozk_key read;
        read_head(in, read);
        read.A_query = read_sparse<mcl_bn128_G1>(in, "A_query");
        read.B_query = read_sparse<mcl_bn128_G2>(in, "B_query");
        read.H_query = read_point_vector(in, "H_query");
        read.L_query = read_point_vector(in, "L_query");
        // The move happens only here, after the last member, so a throw anywhere above leaves pk
        // as it was.
        pk = std::move(read);
    });
}

std::ostream& operator<<(std::ostream& out, const full_key& pk) {
    write_head(out, pk);
    // The full A_query is a plain vector that keeps its zero points, so it is written as a counted
    // G1 vector, not with write_sparse.
    out << pk.A_query;
    write_sparse(out, pk.B_query);
    out << pk.H_query << pk.L_query;
    return out;
}

std::istream& operator>>(std::istream& in, full_key& pk) {
    return libff::guarded(in, [&] {
        full_key read;
        read_head(in, read);
        read.A_query = read_point_vector(in, "A_query");
        read.B_query = read_sparse<KC>(in, "B_query");
        read.H_query = read_point_vector(in, "H_query");
        read.L_query = read_point_vector(in, "L_query");
        pk = std::move(read);
    });
}

}  // namespace libsnark
