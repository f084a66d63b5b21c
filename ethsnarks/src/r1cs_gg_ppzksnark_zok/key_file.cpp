#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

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

}  // namespace

void write_file_atomically(const std::string& path, const std::function<void(std::ostream&)>& write) {
    static std::atomic<unsigned long> sequence{0};
    const std::string temporary =
        path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(sequence.fetch_add(1));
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
