#include "prover/key_generation_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/log.hpp"

namespace pelm {

namespace {

// How long a waiter sleeps between two tries; the stop wakes it at once.
constexpr unsigned long kRetryMilliseconds = 200;

// Tries the lock once; 0 when it is taken, otherwise the system's error (EWOULDBLOCK while another holds it).
int try_lock(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

}  // namespace

KeyGenerationLock::KeyGenerationLock(const std::string& path, const std::string& key_name)
    // Open for writing: NFS gives an exclusive lock only to a descriptor open for writing.
    : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666)) {
    if (fd_ < 0) {
        throw std::runtime_error("cannot open the key lock " + path + ": " + std::strerror(errno));
    }
    bool told = false;
    for (;;) {
        const int error = try_lock(fd_);
        if (error == 0) {
            return;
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
