#ifndef TESTS_COMMON_FILE_TEXT_HPP_
#define TESTS_COMMON_FILE_TEXT_HPP_

#include <fstream>
#include <iterator>
#include <string>

namespace pelm_test {

// The whole content of the file at `path`, byte for byte; empty when it cannot be read.
inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace pelm_test

#endif  // TESTS_COMMON_FILE_TEXT_HPP_
