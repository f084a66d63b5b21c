/*
 * Builds what() as "<action> <path>: <reason>" and keeps the reason apart.
 */
#include "libff/common/file_error.hpp"

namespace libff {

file_error::file_error(const std::string& action, const std::string& path, const std::string& reason)
    : std::runtime_error(action + " " + path + ": " + reason), reason_(reason) {}

}  // namespace libff
