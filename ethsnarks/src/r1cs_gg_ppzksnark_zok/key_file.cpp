#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <utility>

#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/interruptible_output.hpp"
#include "libff/common/descriptor_outbuf.hpp"

namespace ethsnarks {

namespace {

[[noreturn]] void fail_system(const std::string& what, const std::string& path) {
    throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

constexpr char kTemporaryMark[] = ".tmp.";

// A decimal number as the writer writes one: digits without a leading zero, at most 18 of them.
bool is_written_number(const std::string& text) {
    return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos &&
           (text == "0" || text[0] != '0');
}

// Whether `name` is that of a temporary of a write to the file named `key`: exactly `key` + ".tmp." + a
// process id above 0 + "." + a sequence number.
bool is_temporary_name(const std::string& name, const std::string& key) {
    const std::string head = key + kTemporaryMark;
    if (name.compare(0, head.size(), head) != 0) {
        return false;
    }
    const std::string rest = name.substr(head.size());
    const std::string::size_type dot = rest.find('.');
    if (dot == std::string::npos) {
        return false;
    }
    const std::string pid = rest.substr(0, dot);
    return is_written_number(pid) && pid != "0" && is_written_number(rest.substr(dot + 1));
}

// Opens the temporary at `path` for its lock: for writing, since NFS gives an exclusive lock only to a
// descriptor open for writing, or, where this user may not write the file, for reading, which takes the
// lock where locks are local. Not following a link, and not waiting on a pipe named like a temporary.
int open_for_lock(const std::string& path) {
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int fd = ::open(path.c_str(), O_WRONLY | kFlags);
    if (fd < 0 && errno == EACCES) {
        return ::open(path.c_str(), O_RDONLY | kFlags);
    }
    return fd;
}

// Removes the temporary at `path` when it is a regular file of one link whose lock is free; whether it
// did.
bool remove_if_abandoned(const std::string& path) {
    const int fd = open_for_lock(path);
    if (fd < 0) {
        return false;
    }
    bool removed = false;
    struct stat opened;
    struct stat named;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1 &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
        removed = ::unlink(path.c_str()) == 0;
    }
    ::close(fd);
    return removed;
}

// The new name is made durable by syncing the directory; the file is already complete in place, so a
// failure here cannot leave a damaged file and is not reported.
void sync_directory_of(const std::string& path) {
    std::string directory = std::filesystem::path(path).parent_path().string();
    if (directory.empty()) {
        directory = ".";
    }
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

// The temporary file of one write, created beside its target and locked by this writer until it is
// renamed onto the target or removed (on destruction, unless renamed). The lock is what keeps cleaners
// (remove_abandoned_temporaries) away from it, whichever process they run in; the content goes through
// the descriptor that holds it, so that a lock the system enforces never refuses the writer, and no other
// file given the temporary's name meanwhile receives the content.
class StagedFile::Temporary {
  public:
    explicit Temporary(const std::string& target) {
        static std::atomic<unsigned long> sequence{0};
        const std::string prefix = target + kTemporaryMark + std::to_string(::getpid()) + ".";
        for (;;) {
            name_ = prefix + std::to_string(sequence.fetch_add(1));
            fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0) {
                if (errno == EEXIST) {
                    continue;
                }
                fail_system("cannot create", name_);
            }
            // Where the file system has no locks, cleaners cannot lock the file either, and leave it.
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
            struct stat info;
            if (::fstat(fd_, &info) != 0) {
                const int error = errno;
                ::unlink(name_.c_str());
                ::close(fd_);
                errno = error;
                fail_system("cannot examine", name_);
            }
            if (info.st_nlink > 0) {
                return;
            }
            // A cleaner took the file in the moment between its creation and the lock: it is gone.
            ::close(fd_);
        }
    }
    ~Temporary() {
        if (!renamed_) {
            ::unlink(name_.c_str());
        }
        ::close(fd_);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    // Writes the content and makes it durable: the file that takes its place only shows the content
    // whole if the content has reached the disk first.
    void fill(const std::function<void(std::ostream&)>& write) {
        libff::descriptor_outbuf file(fd_, name_);
        std::ostream out(&file);
        // A refused write then leaves `write` with the system's reason instead of only making out bad.
        out.exceptions(std::ios::badbit);
        write(out);
        if (out.fail()) {
            throw std::runtime_error("cannot write " + name_ + ": the content could not be formatted");
        }
        file.finish();
        if (::fsync(fd_) != 0) {
            fail_system("cannot sync", name_);
        }
    }

    void rename_to(const std::string& target) {
        if (std::rename(name_.c_str(), target.c_str()) != 0) {
            fail_system("cannot rename " + name_ + " to", target);
        }
        renamed_ = true;
    }

    // Gives the file the name `target` beside its own unless a file of that name exists; whether it did.
    // Its own name goes with the object.
    bool link_to(const std::string& target) const {
        if (::link(name_.c_str(), target.c_str()) == 0) {
            return true;
        }
        if (errno != EEXIST) {
            fail_system("cannot link " + name_ + " to", target);
        }
        return false;
    }

  private:
    std::string name_;
    int fd_ = -1;
    bool renamed_ = false;
};

StagedFile::StagedFile(const std::string& path)
    : path_(path), temporary_(std::make_unique<Temporary>(path)) {}

StagedFile::StagedFile(const std::string& path, const std::function<void(std::ostream&)>& write)
    : StagedFile(path) {
    fill(write);
}

void StagedFile::fill(const std::function<void(std::ostream&)>& write) {
    temporary_->fill(write);
}

StagedFile::~StagedFile() = default;

void StagedFile::put_in_place() {
    temporary_->rename_to(path_);
    sync_directory_of(path_);
}

bool StagedFile::put_in_place_if_absent() {
    if (!temporary_->link_to(path_)) {
        return false;
    }
    sync_directory_of(path_);
    return true;
}

std::vector<std::string> remove_abandoned_temporaries(const std::string& path) {
    const std::filesystem::path target(path);
    const std::string key = target.filename().string();
    std::filesystem::path directory = target.parent_path();
    if (directory.empty()) {
        directory = ".";
    }
    std::vector<std::string> removed;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        if (is_temporary_name(entry->path().filename().string(), key) &&
            remove_if_abandoned(entry->path().string())) {
            removed.push_back(entry->path().string());
        }
    }
    return removed;
}

void write_file_atomically(const std::string& path, const std::function<void(std::ostream&)>& write) {
    StagedFile(path, write).put_in_place();
}

bool write_new_file_atomically(const std::string& path, const std::function<void(std::ostream&)>& write) {
    return StagedFile(path, write).put_in_place_if_absent();
}

std::function<void(std::ostream&)> checking_the_stop(std::function<void(std::ostream&)> write) {
    return [write = std::move(write)](std::ostream& out) {
        kestro::utils::InterruptibleOutput checked(*out.rdbuf(), kStopCheckBytes);
        std::ostream stream(&checked);
        // The stop's exception, and a refused write's, then leave the stream's operations instead of only
        // making it bad.
        stream.exceptions(std::ios::badbit);
        write(stream);
        stream.flush();
        kestro::utils::interrupt_point();
    };
}

libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<libff::mcl_bn128_pp> load_proving_key(const char* path) {
    if (path == nullptr) {
        throw std::invalid_argument("load_proving_key: null path");
    }
    return loadFromFile<libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<libff::mcl_bn128_pp>>(path);
}

}  // namespace ethsnarks
