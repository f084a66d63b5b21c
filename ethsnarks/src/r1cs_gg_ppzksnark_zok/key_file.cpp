#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace ethsnarks {

namespace {

[[noreturn]] void fail_system(const std::string& what, const std::string& path) {
    throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// The rename only replaces the key atomically if the new content has reached the disk first.
void sync_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        fail_system("cannot open for syncing", path);
    }
    const int synced = ::fsync(fd);
    ::close(fd);
    if (synced != 0) {
        fail_system("cannot sync", path);
    }
}

// The temporary of a write to `path` by process `pid`: its name, then ".tmp.", the process id and the
// write's sequence number.
std::string temporary_prefix(const std::string& path, pid_t pid) {
    return path + ".tmp." + std::to_string(pid) + ".";
}

// The process id of a temporary file named `name` beside a key named `key`, or 0 when it is no such name.
pid_t temporary_owner(const std::string& name, const std::string& key) {
    const std::string head = key + ".tmp.";
    if (name.compare(0, head.size(), head) != 0) {
        return 0;
    }
    const std::string rest = name.substr(head.size());
    const std::string::size_type dot = rest.find('.');
    const auto all_digits = [](const std::string& text) {
        return !text.empty() && text.size() <= 18 &&
               text.find_first_not_of("0123456789") == std::string::npos;
    };
    if (dot == std::string::npos || !all_digits(rest.substr(0, dot)) || !all_digits(rest.substr(dot + 1))) {
        return 0;
    }
    const long long pid = std::stoll(rest.substr(0, dot));
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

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
        const pid_t owner = temporary_owner(entry->path().filename().string(), key);
        // kill with signal 0 only asks whether the process exists.
        if (owner == 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) {
            continue;
        }
        std::error_code ignored;
        if (entry->is_regular_file(ignored) && std::filesystem::remove(entry->path(), ignored)) {
            removed.push_back(entry->path().string());
        }
    }
    return removed;
}

void write_file_atomically(const std::string& path, const std::function<void(std::ostream&)>& write) {
    static std::atomic<unsigned long> sequence{0};
    const std::string temporary = temporary_prefix(path, ::getpid()) + std::to_string(sequence.fetch_add(1));
    try {
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            if (!out) {
                fail_system("cannot create", temporary);
            }
            write(out);
            out.flush();
            out.close();
            if (out.fail()) {
                throw std::runtime_error("cannot write " + temporary);
            }
        }
        sync_file(temporary);
        if (std::rename(temporary.c_str(), path.c_str()) != 0) {
            fail_system("cannot rename " + temporary + " to", path);
        }
    } catch (...) {
        std::remove(temporary.c_str());
        throw;
    }
    // The rename itself is made durable by syncing the directory; the key is already complete in place,
    // so a failure here cannot leave a damaged key and is not reported.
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

libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<libff::mcl_bn128_pp> load_proving_key(const char* path) {
    if (path == nullptr) {
        throw std::invalid_argument("load_proving_key: null path");
    }
    return loadFromFile<libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<libff::mcl_bn128_pp>>(path);
}

}  // namespace ethsnarks
