#ifndef PROVER_LOCAL_GENERATOR_HPP_
#define PROVER_LOCAL_GENERATOR_HPP_

#include <string>

namespace pelm::local {

/// Body of the thread "proof-local": proves the witness file of option `local-fpath` on the device of
/// the prover the engine gives it (kAnyDevice), then
/// the entries of the directory `local-fdir` (not recursive) whose names begin with "block", in batches
/// of one worker thread per CUDA device, the worker of index i proving on device i. Each worker first
/// writes its entry's name and a newline to standard output. A batch ends when all its workers are done;
/// a stop request ends the run before the next batch. Returns at once when option `local` is not set.
///
/// Returns true when every file asked for was proved (and verified, with option `verify`); false when
/// one failed or was left unproved: not readable, not a regular file, malformed, refused by the engine,
/// not verified, or skipped because there is no CUDA device (an ERROR line) or the process stops.
/// Throws only when `local-fdir` cannot be opened: the failed check "Could not open directory: " + the
/// directory (std::logic_error), and std::system_error when a worker thread cannot be started.
bool local_generator();

/// Reads the witness file `path` (only a regular file: a FIFO or a directory named like a witness is
/// refused without waiting), proves it through the process-wide engine on CUDA device `device` (or any,
/// for kAnyDevice) and logs
/// INFO "Proof generate succeed with " + the proof and INFO "Public data: " + the public data; with
/// option `verify` it then checks the proof with verify_proof against the block size of the witness's
/// own "tx_witness" (INFO "Proof verified succeed" or ERROR "Proof verified failed"). A file that cannot
/// be read is logged as ERROR "Block file: " + path + " open failed, skip" (or "... is not a regular
/// file, skip"); every other failure, malformed JSON and engine exceptions included, as ERROR "Proff
/// generate failed with error: " + its text. Returns whether the file was proved (and verified). Never
/// throws; thread-safe.
bool local_proof(const std::string& path, int device);

}  // namespace pelm::local

#endif  // PROVER_LOCAL_GENERATOR_HPP_
