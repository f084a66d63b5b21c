#ifndef TESTS_ENGINE_KEY_DIRECTORY_HPP_
#define TESTS_ENGINE_KEY_DIRECTORY_HPP_

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "prover/engine_options.hpp"
#include "tests/common/temporary_directory.hpp"

namespace engine_test {

// A fresh temporary directory per test whose subdirectory "conf" (not created) is the engine's key
// directory; `init-key` is on. Both options are restored and the directory removed afterwards.
class KeyDirectory : public ::testing::Test {
  protected:
    KeyDirectory()
        : root_(pelm_test::make_temporary_directory("pelm_engine_")),
          saved_dir_(pelm::proving_key_dir),
          saved_init_(pelm::generate_key_if_not_exist) {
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

// The same for a whole test program, for suites that prove through the process-wide engine, whose pools
// live as long as the process: the key directory is set up before the first test and removed when the
// program ends (also by std::exit in a death test's child, since GoogleTest deletes its environments
// then).
class KeyDirectoryEnvironment : public ::testing::Environment {
  public:
    ~KeyDirectoryEnvironment() override {
        if (!root_.empty()) {
            std::filesystem::remove_all(root_);
        }
    }
    void SetUp() override {
        root_ = pelm_test::make_temporary_directory("pelm_engine_");
        pelm::proving_key_dir = root_ + "/conf";
        pelm::generate_key_if_not_exist = true;
    }

    // The directory holding "conf"; empty before SetUp.
    const std::string& root() const { return root_; }

  private:
    std::string root_;
};

}  // namespace engine_test

#endif  // TESTS_ENGINE_KEY_DIRECTORY_HPP_
