#include "prover/key_generation_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/log.hpp"

namespace pelm {

namespace {

// How long a waiter sleeps between two tries; the stop wakes it at once.
constexpr unsigned long kRetryMilliseconds = 200;

constexpr int kOpenFlags = O_NOFOLLOW | O_CLOEXEC;

// What an operator changes so that services of one group can share a key directory.
constexpr char kSharedDirectoryHint[] =
    "services of different users that share a key directory need it and its lock files in their common "
    "group, with the group's read and write and the directory setgid: chgrp <group>, then chmod 2770 on the "
    "directory and 660 on the lock files";

std::string directory_of(const std::string& path) {
    const std::string directory = std::filesystem::path(path).parent_path().string();
    return directory.empty() ? "." : directory;
}

// Tries the lock once; 0 when it is taken, otherwise the system's error (EWOULDBLOCK while another holds it).
int try_lock(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// The permissions of a lock file of group `group` in `directory`: reading and writing for its owner, and
// for its group and for others whatever of reading and writing the directory gives them, so that every
// service that may make files there can open the lock for writing, and nobody else more than the
// directory allows. The group's share only when the file has the directory's group (a setgid directory,
// or a creator of that group): another group of the creator's gets nothing.
mode_t lock_file_mode(const struct stat& directory, gid_t group) {
    mode_t mode = S_IRUSR | S_IWUSR | (directory.st_mode & (S_IROTH | S_IWOTH));
    if (group == directory.st_gid) {
        mode |= directory.st_mode & (S_IRGRP | S_IWGRP);
    }
    return mode;
}

// Creates the lock file at `path` when there is none, with lock_file_mode whatever the umask (which would
// take the group's write away); its descriptor, or -1 with errno set (EEXIST when a file is there).
int create_lock_file(const std::string& path) {
    struct stat directory;
    if (::stat(directory_of(path).c_str(), &directory) != 0) {
        return -1;
    }
    // The group the file gets: the directory's in a setgid directory, the creator's otherwise (also on a
    // file system that gives the directory's, where the group's share then comes with the fchmod below).
    // Created with the mode of that group, never more than its final mode: a service that opens it before
    // the fchmod is given no more than the directory allows.
    const gid_t expected = (directory.st_mode & S_ISGID) != 0 ? directory.st_gid : ::getegid();
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, lock_file_mode(directory, expected));
    struct stat file;
    if (fd >= 0 && ::fstat(fd, &file) == 0) {
        // A mode the system refuses only costs the sharing, which the other service's message then names.
        [[maybe_unused]] const int ignored = ::fchmod(fd, lock_file_mode(directory, file.st_gid));
    }
    return fd;
}

// What + " " + path + ": " + the system's reason, and what to change.
std::runtime_error lock_error(const std::string& what, const std::string& path, int error) {
    return std::runtime_error(what + " " + path + ": " + std::strerror(error) + " (" + kSharedDirectoryHint +
                              ")");
}

// The descriptor of the lock file at `path`, created when missing: open for writing where this user may
// write it, since NFS gives an exclusive lock only to a descriptor open for writing; otherwise (a lock
// file of another user's that an earlier version made without the group's write) open for reading, which
// takes the lock where locks are local. Sets `read_only` accordingly. Throws when neither can be had.
int open_lock_file(const std::string& path, bool& read_only) {
    for (;;) {
        int fd = create_lock_file(path);
        if (fd >= 0) {
            read_only = false;
            return fd;
        }
        if (const int error = errno; error != EEXIST) {
            throw lock_error("cannot create the key lock", path, error);
        }
        fd = ::open(path.c_str(), O_RDWR | kOpenFlags);
        if (fd < 0 && errno == EACCES) {
            fd = ::open(path.c_str(), O_RDONLY | kOpenFlags);
            read_only = fd >= 0;
        } else {
            read_only = false;
        }
        if (fd >= 0) {
            return fd;
        }
        // Removed between the two opens: make it again.
        if (const int error = errno; error != ENOENT) {
            throw lock_error("cannot open the key lock", path, error);
        }
    }
}

}  // namespace

KeyGenerationLock::KeyGenerationLock(const std::string& path, const std::string& key_name) {
    bool read_only = false;
    fd_ = open_lock_file(path, read_only);
    bool told = false;
    for (;;) {
        const int error = try_lock(fd_);
        if (error == 0) {
            return;
        }
        if (error == EBADF && read_only) {
            ::close(fd_);
            // NFS locks only a descriptor open for writing.
            throw lock_error("cannot lock, through a read-only descriptor, the key lock", path, error);
        }
        if (error != EWOULDBLOCK) {
            LOG(WARNING) << "cannot lock " << path << ": " << std::strerror(error) << "; the keys "
                         << key_name << " are generated without it";
            return;
        }
        if (!told) {
            LOG(INFO) << "waiting for the keys " << key_name << ": another block pool generates them (lock "
                      << path << ")";
            told = true;
        }
        try {
            kestro::utils::InterruptTimer::Global().wait_for_event(kRetryMilliseconds, nullptr);
        } catch (...) {
            ::close(fd_);
            throw;
        }
    }
}

KeyGenerationLock::~KeyGenerationLock() {
    ::close(fd_);
}

}  // namespace pelm
