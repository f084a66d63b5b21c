/*
 * Converts a JSON proving key file into a nozk key file. The file is read through a
 * bounded_filebuf and parse_json_file, then closed before the key is built. list_of turns absent
 * lists into empty ones, and readG1 and readG2 enforce the Jacobian point shapes. "B1"/"B2" become
 * a sparse B_query, and "C" loses its first two points. Every read point is checked, whether it is
 * kept or dropped, before the whole key goes through validate_proving_key and is written.
 */
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/json_proving_key.hpp"

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "ethsnarks/src/parse_bigint.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/json_document.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_file.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/point_validation.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/proving_key_validation.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_nozk.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_stream.hpp"

namespace ethsnarks {

namespace {

using json = nlohmann::json;
using full_key = libsnark::r1cs_gg_ppzksnark_zok_proving_key<libff::mcl_bn128_pp>;
using nozk_key = libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<libff::mcl_bn128_pp>;

// Only ends a file without end (a device, a pipe): the document of a key this large already needs well
// over 100 GiB of memory.
constexpr uint64_t kMaxJsonKeyBytes = uint64_t{64} << 30;

void require_triple(const json& in, const char* what) {
    if (!in.is_array() || in.size() != 3) {
        throw std::invalid_argument(std::string(what) + ": expected a JSON array of exactly three elements");
    }
}

void require_pair(const json& in, const char* what) {
    if (!in.is_array() || in.size() != 2) {
        throw std::invalid_argument(std::string(what) + ": expected a JSON array of exactly two elements");
    }
}

// A list the key may leave out: absent reads as empty.
const json& list_of(const json& key, const char* name) {
    // A static empty array, because the function returns a reference that must outlive the call.
    static const json empty = json::array();
    if (!key.is_object() || !key.contains(name)) {
        return empty;
    }
    const json& list = key.at(name);
    // A key that is present but not an array is rejected, unlike one that is absent.
    if (!list.is_array()) {
        throw std::invalid_argument(std::string("proving key JSON, \"") + name + "\": expected a JSON array");
    }
    return list;
}

std::vector<G1T> read_G1_list(const json& list) {
    std::vector<G1T> points;
    points.reserve(list.size());
    for (const json& p : list) {
        points.push_back(readG1(p));
    }
    return points;
}

}  // namespace

libff::mcl_bn128_Fq parse_Fq(const std::string& text) {
    return libff::mcl_bn128_Fq(parse_bigint256(text));
}

G1T readG1(const json& in) {
    require_triple(in, "G1 point");
    // The three coordinates are stored as given, in Jacobian form; z is not forced to 1.
    return G1T(in[0].get<std::string>(), in[1].get<std::string>(), in[2].get<std::string>());
}

G2T readG2(const json& in) {
    require_triple(in, "G2 point");
    for (const json& coordinate : in) {
        require_pair(coordinate, "G2 point coordinate");
    }
    // Unlike create_G2 in the proof reader, this format puts the real part first, so no swap is
    // needed.
    return G2T(in[0][0].get<std::string>(), in[0][1].get<std::string>(), in[1][0].get<std::string>(),
               in[1][1].get<std::string>(), in[2][0].get<std::string>(), in[2][1].get<std::string>());
}

bool pk_bellman2ethsnarks(const std::string& in, const std::string& out) {
    std::unique_ptr<libff::bounded_filebuf> file;
    try {
        file = std::make_unique<libff::bounded_filebuf>(in, kMaxJsonKeyBytes);
    } catch (const libff::file_error&) {
        std::cerr << "Cannot open input file: " << in << std::endl;
        // The message names the path, and the file_error itself is rethrown unchanged.
        throw;
    }
    const json key = parse_json_file(*file);
    // Closing the file here releases the reader before the large key is built.
    file.reset();

    full_key pk;
    pk.A_query = read_G1_list(list_of(key, "A"));

    const json& b1 = list_of(key, "B1");
    const json& b2 = list_of(key, "B2");
    // The loop below runs over "B2" and reads "B1" only while e is within it, so a "B2" shorter
    // than "B1" would silently drop G1 points.
    if (b2.size() < b1.size()) {
        throw std::invalid_argument("proving key JSON: \"B2\" holds " + std::to_string(b2.size()) +
                                    " points for the " + std::to_string(b1.size()) + " of \"B1\"");
    }
    pk.B_query.domain_size_ = pk.A_query.size();
    pk.B_query.indices.reserve(b1.size());
    pk.B_query.values.reserve(b1.size());
    for (size_t e = 0; e < b2.size(); ++e) {
        const G2T g2 = readG2(b2[e]);
        // Example: with 3 points in "B1" and 5 in "B2", positions 3 and 4 get a zero G1 part and
        // are only validated.
        const G1T g1 = e < b1.size() ? readG1(b1[e]) : G1T::zero();
        // A pair is kept only when its G1 part is non-zero. Since e only grows, the indices come
        // out in ascending order.
        if (!g1.is_zero()) {
            pk.B_query.indices.push_back(e);
            pk.B_query.values.push_back({g2, g1});
        } else {
            // Dropped from the key, yet part of the file: damage here must not pass unseen either.
            validate_point(g2, "proving key JSON, \"B2\"[" + std::to_string(e) + "]");
        }
    }
    // Because the indices ascend, checking the last one bounds them all. Example: 4 points in "A"
    // and a non-zero "B1"[4] throw.
    if (!pk.B_query.indices.empty() && pk.B_query.indices.back() >= pk.B_query.domain_size()) {
        throw std::invalid_argument("proving key JSON: \"B1\" has a non-zero point at position " +
                                    std::to_string(pk.B_query.indices.back()) + " beyond the " +
                                    std::to_string(pk.A_query.size()) + " points of \"A\"");
    }

    // One point per variable; the constant one and the one primary input have none in L_query.
    const json& c = list_of(key, "C");
    // Requiring at least two points also makes the reads of c[0] and c[1] below valid.
    if (c.size() != pk.A_query.size() || c.size() < 2) {
        throw std::invalid_argument("proving key JSON: \"A\" and \"C\" hold " +
                                    std::to_string(pk.A_query.size()) + " and " + std::to_string(c.size()) +
                                    " points, not one per variable of a circuit with one primary input");
    }
    for (size_t i = 0; i < 2; ++i) {
        validate_point(readG1(c[i]), "proving key JSON, \"C\"[" + std::to_string(i) + "]");
    }
    for (size_t i = 2; i < c.size(); ++i) {
        pk.L_query.push_back(readG1(c[i]));
    }
    pk.H_query = read_G1_list(list_of(key, "hExps"));

    // A missing single point makes key.at throw out_of_range; there is no default as there is for
    // the lists.
    pk.alpha_g1 = readG1(key.at("vk_alfa_1"));
    pk.beta_g1 = readG1(key.at("vk_beta_1"));
    pk.beta_g2 = readG2(key.at("vk_beta_2"));
    pk.delta_g1 = readG1(key.at("vk_delta_1"));
    pk.delta_g2 = readG2(key.at("vk_delta_2"));

    validate_proving_key(pk);
    // The nozk form is derived from the already validated full key, so a rejected key writes
    // nothing.
    writeToFile(out, nozk_key(pk));
    return true;
}

}  // namespace ethsnarks
