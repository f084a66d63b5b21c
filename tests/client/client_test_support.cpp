#include "tests/client/client_test_support.hpp"

#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace client_test {

namespace {

std::string key_root;

// The engine of the test program keeps its keys in a fresh temporary directory, generated on first use.
class KeyDirectoryEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "pelm_client_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary directory");
        }
        key_root = pattern;
        pelm::proving_key_dir = key_root + "/conf";
        pelm::generate_key_if_not_exist = true;
    }
    void TearDown() override { std::filesystem::remove_all(key_root); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new KeyDirectoryEnvironment);

}  // namespace

const std::string& test_key_root() {
    return key_root;
}

void ChildReport::finish() {
    for (const std::string& failure : failures_) {
        std::cerr << "FAILED: " << failure << "\n";
    }
    std::cerr.flush();
    std::error_code ignored;
    std::filesystem::remove_all(key_root, ignored);
    _exit(static_cast<int>(failures_.size() > 100 ? 100 : failures_.size()));
}

}  // namespace client_test
