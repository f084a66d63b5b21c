#ifndef PROVER_KEY_GENERATION_LOCK_HPP_
#define PROVER_KEY_GENERATION_LOCK_HPP_

#include <string>

namespace pelm {

/// The right to generate and write the keys of one key name, held by one block pool at a time across
/// every process that shares the key directory on this machine, and across the threads of one process:
/// an exclusive lock (flock) on the lock file `path`, which is created when missing (mode 0666 less the
/// umask) and left in place, since removing it would let two holders lock two different files. The lock
/// goes with the object, and with the process however it ends (also when it is killed), so a holder that
/// died never keeps others waiting.
///
/// Not copyable; one thread at a time.
class KeyGenerationLock {
  public:
    /// Takes the lock, waiting while another pool holds it, for as long as it holds it (a generation
    /// takes minutes); logs INFO "waiting for the keys <key name>: another block pool generates them
    /// (lock <path>)" once when it has to wait. Throws kestro::utils::InterruptError when the process
    /// stops meanwhile, within a fraction of a second, and std::runtime_error naming the file and the
    /// system's reason when the lock file cannot be opened. Where the file system gives no locks, logs
    /// WARNING and holds nothing.
    KeyGenerationLock(const std::string& path, const std::string& key_name);
    ~KeyGenerationLock();
    KeyGenerationLock(const KeyGenerationLock&) = delete;
    KeyGenerationLock& operator=(const KeyGenerationLock&) = delete;

  private:
    int fd_;
};

}  // namespace pelm

#endif  // PROVER_KEY_GENERATION_LOCK_HPP_
