#include "prover/local/generator.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kestro/utils/failure.hpp"
#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/log.hpp"
#include "kestro/utils/thread.hpp"
#include "prover/block_size.hpp"
#include "prover/c_api.h"
#include "prover/engine_options.hpp"
#include "prover/gpu_info.hpp"
#include "prover/local/local_options.hpp"
#include "prover/proof_task.hpp"
#include "prover/task_pool.hpp"

namespace pelm::local {

namespace {

// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }

  private:
    int fd_;
};

// The content of the witness file `path`, or nothing after an ERROR line. The file is opened without
// waiting and checked through its descriptor: opening a FIFO for reading would wait for a writer, and a
// name swapped for another kind of file after a separate check would slip past that check.
std::optional<std::string> read_block_file(const std::string& path) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        LOG(ERROR) << "Block file: " << path << " open failed, skip";
        return std::nullopt;
    }
    struct stat info;
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        LOG(ERROR) << "Block file: " << path << " is not a regular file, skip";
        return std::nullopt;
    }
    std::string content;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count == 0) {
            return content;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            LOG(ERROR) << "Block file: " << path << " read failed, skip: " << std::strerror(errno);
            return std::nullopt;
        }
        content.append(buffer, static_cast<size_t>(count));
    }
}

bool prove_block_file(const std::string& path, int device) {
    const std::optional<std::string> content = read_block_file(path);
    if (!content) {
        return false;
    }
    nlohmann::json witness;
    std::istringstream in(*content);
    // Extraction reads one JSON value and leaves whatever follows it alone.
    in >> witness;

    ProofTask task;
    task.name = "local-generator";
    task.witness = &witness;
    task.device = device;
    TaskPool::Global().process(task);
    if (!task.success) {
        LOG(ERROR) << "Proff generate failed with error: " << task.error;
        return false;
    }
    LOG(INFO) << "Proof generate succeed with " << task.proof;
    LOG(INFO) << "Public data: " << task.public_data;
    if (!is_verify) {
        return true;
    }
    // The block size the proof claims is that of its own witness; the engine took its pool from it.
    const auto block_size = static_cast<int>(block_size_of(witness));
    if (verify_proof(block_size, task.proof.c_str()) != 0) {
        LOG(ERROR) << "Proof verified failed";
        return false;
    }
    LOG(INFO) << "Proof verified succeed";
    return true;
}

// The names of the next at most `count` entries of `dir` that begin with "block", copied out of the
// entries (readdir may reuse their storage); empty at the end of the directory. Sets `read_error` to the
// error number when the directory cannot be read further.
std::vector<std::string> next_batch(DIR* dir, int count, int& read_error) {
    std::vector<std::string> names;
    while (names.size() < static_cast<size_t>(count)) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            read_error = errno;
            break;
        }
        if (std::strncmp(entry->d_name, "block", 5) == 0) {
            names.emplace_back(entry->d_name);
        }
    }
    return names;
}

bool prove_directory(const std::string& path) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
    CHECK(dir != nullptr) << "Could not open directory: " << path;
    const int devices = GetGPUDeviceCount();
    if (devices <= 0) {
        LOG(ERROR) << "no CUDA device: the block files of " << path << " are not proved";
        return false;
    }
    bool all_proved = true;
    int read_error = 0;
    for (;;) {
        const std::vector<std::string> batch = next_batch(dir.get(), devices, read_error);
        if (batch.empty()) {
            break;
        }
        if (kestro::utils::is_interrupted()) {
            LOG(WARNING) << "stopping: the remaining block files of " << path << " are not proved";
            return false;
        }
        std::vector<char> proved(batch.size(), false);
        {
            kestro::utils::ThreadGroup workers;
            for (size_t i = 0; i < batch.size(); ++i) {
                workers.start([&, i] {
                    // One piece, so that the names of a batch's workers do not interleave.
                    std::cout << batch[i] + "\n" << std::flush;
                    proved[i] = local_proof(path + "/" + batch[i], static_cast<int>(i));
                });
            }
        }
        for (const char ok : proved) {
            all_proved = all_proved && ok;
        }
    }
    if (read_error != 0) {
        LOG(ERROR) << "cannot read the directory " << path << " to its end: " << std::strerror(read_error);
        return false;
    }
    return all_proved;
}

}  // namespace

bool local_proof(const std::string& path, int device) {
    try {
        return prove_block_file(path, device);
    } catch (const std::exception& e) {
        LOG(ERROR) << "Proff generate failed with error: " << e.what();
    } catch (...) {
        LOG(ERROR) << "Proff generate failed with error: unknown error";
    }
    return false;
}

bool local_generator() {
    if (!local_enable) {
        return true;
    }
    bool all_proved = true;
    if (!block_file_path.empty()) {
        all_proved = local_proof(block_file_path, kAnyDevice);
    }
    if (!block_file_dir.empty()) {
        all_proved = prove_directory(block_file_dir) && all_proved;
    }
    return all_proved;
}

}  // namespace pelm::local
