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

/// A file written whole under a temporary name beside `path` and not yet in place: the first half of
/// write_file_atomically, for a caller that puts several files in place together once all of them are
/// written, or that makes sure a file can be had before it does the costly work of its content. The
/// temporary is named `path` + ".tmp." + this process's id + "." + a sequence number, created new (never
/// an existing file) and held under an exclusive lock (flock) from its creation until it is put in place
/// or removed, which tells remove_abandoned_temporaries that it is in use; the content goes through that
/// same descriptor, in binary, and is synced to disk before fill returns. The object removes the
/// temporary unless it was put in place. Not copyable; one thread at a time.
class StagedFile {
  public:
    /// Creates the temporary, empty. Throws std::runtime_error "cannot create <temporary>: <reason>" with
    /// the system's reason (a directory that is missing, not a directory, not writable, full).
    explicit StagedFile(const std::string& path);

    /// StagedFile(path), then fill(write).
    StagedFile(const std::string& path, const std::function<void(std::ostream&)>& write);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    /// Fills the temporary with `write`, whose stream throws (badbit) when the system refuses a write, and
    /// syncs it. Throws std::runtime_error naming the temporary and the system's reason when it cannot be
    /// written ("cannot write <temporary>: No space left on device", also "File too large") or synced,
    /// and passes on what `write` throws; the temporary is then removed with the object. At most once,
    /// before the file is put in place.
    void fill(const std::function<void(std::ostream&)>& write);

    /// Renames the temporary onto `path`, replacing any file there, and syncs the directory. Throws
    /// std::runtime_error "cannot rename ..." with the system's reason (the temporary is then removed with
    /// the object). At most once.
    void put_in_place();

    /// Gives the file the name `path` only when no file of that name exists (a hard link; the temporary
    /// goes with the object), so `path` holds either nothing new or the whole content, and syncs the
    /// directory; whether it did. Throws std::runtime_error "cannot link ..." with the system's reason
    /// for any failure but an existing file (also where the file system has no hard links). At most once,
    /// and not after put_in_place.
    bool put_in_place_if_absent();

  private:
    class Temporary;

    std::string path_;
    std::unique_ptr<Temporary> temporary_;
};

/// Writes a file that later runs depend on so that no interrupted or failed write leaves anything at
/// `path` that could be read as the content: a StagedFile put in place, replacing any file there. Throws
/// what StagedFile throws; in every failure the temporary is removed and `path` is untouched. Concurrent
/// calls for different paths are safe; the last of two concurrent calls for one path wins.
void write_file_atomically(const std::string& path, const std::function<void(std::ostream&)>& write);

/// write_file_atomically for a file that must never replace another (StagedFile::put_in_place_if_absent):
/// returns false, with nothing written at `path`, when a file of that name exists; throws as
/// write_file_atomically does otherwise (also where the file system has no hard links).
bool write_new_file_atomically(const std::string& path, const std::function<void(std::ostream&)>& write);

/// The most bytes a writer made by checking_the_stop writes between two checks for the stop.
constexpr size_t kStopCheckBytes = size_t{4} << 20;

/// `write` made into a writer that the process's stop need not wait for, for long writes through
/// StagedFile or write_file_atomically: the stop (kestro::utils::interrupt_point) is checked each time
/// `write` has written another kStopCheckBytes bytes, and once more when it has finished, so a stop ends
/// the write with kestro::utils::InterruptError, the temporary removed and `path` untouched.
std::function<void(std::ostream&)> checking_the_stop(std::function<void(std::ostream&)> write);

/// Removes the temporary files that StagedFile left beside `path` in processes that no longer write them
/// (killed in the middle of a write), and returns their paths. A temporary is taken only when its name is
/// exactly one that the writer makes, it is a regular file with no other link, and its lock can be taken
/// at once: the lock of a writer that still runs, in this process or in any other on this machine
/// (another container on the same key volume), is held, so its temporary stays, whatever process id its
/// name holds. The lock is tried on a descriptor open for writing, which every file system allows an
/// exclusive lock (on NFS, whose locks are byte-range locks, a read-only one is refused it); where the file
/// cannot be opened for writing (another user's), on a read-only one. Never follows a symbolic link and
/// never waits on a pipe. Where the file system does not give locks, nothing is removed. Files that cannot
/// be listed, opened or removed are skipped. Thread-safe.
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
