#ifndef TESTS_COMMON_TEMPORARY_DIRECTORY_HPP_
#define TESTS_COMMON_TEMPORARY_DIRECTORY_HPP_

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace pelm_test {

// A new empty directory under the system's temporary directory, named `prefix` + a unique suffix.
inline std::string make_temporary_directory(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    return pattern;
}

}  // namespace pelm_test

#endif  // TESTS_COMMON_TEMPORARY_DIRECTORY_HPP_
