#ifndef PROVER_KEY_GENERATION_LOCK_HPP_
#define PROVER_KEY_GENERATION_LOCK_HPP_

#include <string>

namespace pelm {

/// The right to generate and write the keys of one key name, held by one block pool at a time across
/// every process that shares the key directory on this machine, and across the threads of one process:
/// an exclusive lock (flock) on the lock file `path`, which is left in place, since removing it would let
/// two holders lock two different files. The lock goes with the object, and with the process however it
/// ends (also when it is killed), so a holder that died never keeps others waiting.
///
/// Services of different users share a key directory through their common group: a missing lock file is
/// created readable and writable by its owner, and by the group and others as far as the key directory
/// lets them write and read (the group's share only when the file has the directory's group, which a
/// setgid directory gives it), whatever the umask; a directory of mode 2770 gives lock files of mode 0660
/// in its group. A lock file that this user may not write (another user's, made without the group's
/// write) is locked through a descriptor open for reading, which local file systems allow.
///
/// Not copyable; one thread at a time.
class KeyGenerationLock {
  public:
    /// Takes the lock, waiting while another pool holds it, for as long as it holds it (a generation
    /// takes minutes); logs INFO "waiting for the keys <key name>: another block pool generates them
    /// (lock <path>)" once when it has to wait. Throws kestro::utils::InterruptError when the process
    /// stops meanwhile, within a fraction of a second, and std::runtime_error naming the file, the
    /// system's reason and what to change for services of one group when the lock file can be neither
    /// created nor opened, or when the file system locks only files open for writing and this user may
    /// only read it. Where the file system gives no locks, logs WARNING and holds nothing.
    KeyGenerationLock(const std::string& path, const std::string& key_name);
    ~KeyGenerationLock();
    KeyGenerationLock(const KeyGenerationLock&) = delete;
    KeyGenerationLock& operator=(const KeyGenerationLock&) = delete;

  private:
    int fd_;
};

}  // namespace pelm

#endif  // PROVER_KEY_GENERATION_LOCK_HPP_
