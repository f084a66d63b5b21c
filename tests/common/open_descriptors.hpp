#ifndef TESTS_COMMON_OPEN_DESCRIPTORS_HPP_
#define TESTS_COMMON_OPEN_DESCRIPTORS_HPP_

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

namespace pelm_test {

// How many descriptors of this process have the file at `path` (absolute, without links) open.
inline std::size_t descriptors_open_on(const std::string& path) {
    std::size_t count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator fd("/proc/self/fd", error), end; !error && fd != end;
         fd.increment(error)) {
        std::error_code gone;
        if (std::filesystem::read_symlink(fd->path(), gone).string() == path) {
            ++count;
        }
    }
    return count;
}

}  // namespace pelm_test

#endif  // TESTS_COMMON_OPEN_DESCRIPTORS_HPP_
