#include "tests/client/client_test_support.hpp"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <system_error>

#include "tests/engine/key_directory.hpp"

namespace client_test {

namespace {

const engine_test::KeyDirectoryEnvironment* const environment =
    static_cast<engine_test::KeyDirectoryEnvironment*>(
        ::testing::AddGlobalTestEnvironment(new engine_test::KeyDirectoryEnvironment));

}  // namespace

const std::string& test_key_root() {
    return environment->root();
}

void ChildReport::finish() {
    for (const std::string& failure : failures_) {
        std::cerr << "FAILED: " << failure << "\n";
    }
    std::cerr.flush();
    std::error_code ignored;
    std::filesystem::remove_all(test_key_root(), ignored);
    _exit(static_cast<int>(failures_.size() > 100 ? 100 : failures_.size()));
}

}  // namespace client_test
