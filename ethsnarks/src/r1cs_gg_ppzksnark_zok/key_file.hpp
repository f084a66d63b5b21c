#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_KEY_FILE_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_KEY_FILE_HPP_

#include <fstream>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/point_types.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_nozk.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_stream.hpp"

namespace ethsnarks {

/// Writes a file that later runs depend on so that no interrupted or failed write leaves anything at
/// `path` that could be read as the content: `write` fills a fresh temporary file in the same directory
/// (opened in binary mode), which is flushed to disk and then renamed onto `path`, replacing any file
/// there. Throws std::runtime_error when the temporary cannot be created, written, synced or renamed,
/// and passes on what `write` throws; in every failure the temporary is removed and `path` is untouched.
/// Concurrent calls for different paths are safe; the last of two concurrent calls for one path wins.
void write_file_atomically(const std::string& path, const std::function<void(std::ostream&)>& write);

/// The object's `operator<<` content, written to `path` by write_file_atomically (same failures).
template <typename T>
void writeToFile(const std::string& path, const T& obj) {
    write_file_atomically(path, [&obj](std::ostream& out) { out << obj; });
}

/// Reads an object from the file at `path` (binary mode) with its `operator>>` into a default-constructed
/// object and returns it. Throws std::runtime_error when the file cannot be opened or holds bytes after
/// the object, and passes on what the reader throws for a damaged or truncated file (for the proving
/// keys: std::runtime_error naming the member). Instances are used for the nozk and the full proving key.
template <typename T>
T loadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open key file " + path + " for reading");
    }
    T obj;
    in >> obj;
    if (in.peek() != std::ifstream::traits_type::eof()) {
        throw std::runtime_error("key file " + path + " holds bytes after the key");
    }
    return obj;
}

/// loadFromFile of a nozk proving key. A null `path` throws std::invalid_argument before any file is
/// touched.
libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<libff::mcl_bn128_pp> load_proving_key(const char* path);

}  // namespace ethsnarks

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_KEY_FILE_HPP_
