#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_KEY_FILE_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_KEY_FILE_HPP_

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/point_types.hpp"
#include "libff/common/bounded_filebuf.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_nozk.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_stream.hpp"

namespace ethsnarks {

/// Writes a file that later runs depend on so that no interrupted or failed write leaves anything at
/// `path` that could be read as the content: `write` fills a fresh temporary file in the same directory
/// (opened in binary mode), which is flushed to disk and then renamed onto `path`, replacing any file
/// there. The temporary is named `path` + ".tmp." + this process's id + "." + a sequence number, and the
/// writer holds an exclusive lock (flock) on it from its creation to its rename or removal, which tells
/// remove_abandoned_temporaries that it is in use. Throws std::runtime_error when the temporary cannot be
/// created, written, synced or renamed, and passes on what `write` throws; in every failure the temporary
/// is removed and `path` is untouched. Concurrent calls for different paths are safe; the last of two
/// concurrent calls for one path wins.
void write_file_atomically(const std::string& path, const std::function<void(std::ostream&)>& write);

/// write_file_atomically for a file that must never replace another: the complete file is given the name
/// `path` only when no file of that name exists (a hard link, then the temporary is removed), so `path`
/// holds either nothing or the whole content. Returns false, with nothing written at `path`, when a file
/// of that name exists; throws as write_file_atomically does otherwise (also where the file system has
/// no hard links).
bool write_new_file_atomically(const std::string& path, const std::function<void(std::ostream&)>& write);

/// The most bytes write_file_interruptibly writes between two checks for the stop.
constexpr size_t kStopCheckBytes = size_t{4} << 20;

/// write_file_atomically for a long write that the process's stop must not wait for: the stop
/// (kestro::utils::interrupt_point) is checked each time `write` has written another kStopCheckBytes
/// bytes, and once more before the rename, so a stop ends the write with kestro::utils::InterruptError,
/// the temporary removed and `path` untouched.
void write_file_interruptibly(const std::string& path, const std::function<void(std::ostream&)>& write);

/// Removes the temporary files that write_file_atomically left beside `path` in processes that no longer
/// write them (killed in the middle of a write), and returns their paths. A temporary is taken only when
/// its name is exactly one that the writer makes, it is a regular file with no other link, and its lock
/// can be taken at once: the lock of a writer that still runs, in this process or in any other on this
/// machine (another container on the same key volume), is held, so its temporary stays, whatever process
/// id its name holds. Where the file system does not give locks, nothing is removed. Files that cannot be
/// listed, opened or removed are skipped. Thread-safe.
std::vector<std::string> remove_abandoned_temporaries(const std::string& path);

/// The object's `operator<<` content, written to `path` by write_file_atomically (same failures).
template <typename T>
void writeToFile(const std::string& path, const T& obj) {
    write_file_atomically(path, [&obj](std::ostream& out) { out << obj; });
}

/// The most bytes loadFromFile reads: far above any key the prover can use (domains of up to 2^28 points),
/// it only ends a file without end (a device, a pipe).
constexpr uint64_t kMaxKeyFileBytes = uint64_t{1} << 40;

/// Reads an object from the file at `path` with its `operator>>` into a default-constructed object and
/// returns it; the file is read as bytes through libff::bounded_filebuf, at most kMaxKeyFileBytes. Throws
/// std::runtime_error "cannot open key file <path> for reading: <reason>" when the file cannot be opened
/// (missing, a directory, no permission), libff::file_error when it cannot be read whole (a read error,
/// more bytes than the bound; also when the reader failed because of it), std::runtime_error when it
/// holds bytes after the object, and passes on what the reader throws for a damaged or truncated file
/// (for the proving keys: std::runtime_error naming the member). Instances are used for the nozk and the
/// full proving key.
template <typename T>
T loadFromFile(const std::string& path) {
    std::unique_ptr<libff::bounded_filebuf> file;
    try {
        file = std::make_unique<libff::bounded_filebuf>(path, kMaxKeyFileBytes);
    } catch (const libff::file_error& e) {
        throw std::runtime_error("cannot open key file " + path + " for reading: " + e.reason());
    }
    std::istream in(file.get());
    T obj;
    try {
        in >> obj;
    } catch (const std::exception&) {
        file->check();
        throw;
    }
    const bool trailing = in.peek() != std::istream::traits_type::eof();
    file->check();
    if (trailing) {
        throw std::runtime_error("key file " + path + " holds bytes after the key");
    }
    return obj;
}

/// loadFromFile of a nozk proving key. A null `path` throws std::invalid_argument before any file is
/// touched.
libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<libff::mcl_bn128_pp> load_proving_key(const char* path);

}  // namespace ethsnarks

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_KEY_FILE_HPP_
