#ifndef TESTS_COMMON_FILE_SIZE_LIMIT_HPP_
#define TESTS_COMMON_FILE_SIZE_LIMIT_HPP_

#include <signal.h>
#include <sys/resource.h>

namespace pelm_test {

// A limit on the size of the files this process writes, for the life of the object, with SIGXFSZ
// ignored so that a write past it fails with EFBIG ("File too large") instead of ending the process.
// Both are process-wide; they are restored afterwards.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        saved_handler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, saved_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    sighandler_t saved_handler_;
};

}  // namespace pelm_test

#endif  // TESTS_COMMON_FILE_SIZE_LIMIT_HPP_
