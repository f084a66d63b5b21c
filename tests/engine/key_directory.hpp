#ifndef TESTS_ENGINE_KEY_DIRECTORY_HPP_
#define TESTS_ENGINE_KEY_DIRECTORY_HPP_

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "prover/engine_options.hpp"

namespace engine_test {

// A fresh temporary directory per test whose subdirectory "conf" (not created) is the engine's key
// directory; `init-key` is on. Both options are restored and the directory removed afterwards.
class KeyDirectory : public ::testing::Test {
  protected:
    KeyDirectory() : saved_dir_(pelm::proving_key_dir), saved_init_(pelm::generate_key_if_not_exist) {
        std::string pattern = (std::filesystem::temp_directory_path() / "pelm_engine_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary directory");
        }
        root_ = pattern;
        pelm::proving_key_dir = root_ + "/conf";
        pelm::generate_key_if_not_exist = true;
    }
    ~KeyDirectory() override {
        pelm::proving_key_dir = saved_dir_;
        pelm::generate_key_if_not_exist = saved_init_;
        std::filesystem::remove_all(root_);
    }

    const std::string& key_dir() const { return pelm::proving_key_dir; }

    std::string root_;

  private:
    std::string saved_dir_;
    bool saved_init_;
};

}  // namespace engine_test

#endif  // TESTS_ENGINE_KEY_DIRECTORY_HPP_
