#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "kestro/utils/interrupt.hpp"
#include "prover/circuit_factory.hpp"
#include "prover/engine_options.hpp"
#include "prover/local/generator.hpp"
#include "prover/local/local_options.hpp"
#include "tests/common/temporary_directory.hpp"
#include "tests/engine/key_directory.hpp"
#include "tests/engine/test_circuit.hpp"
#include "tests/utils/death_test_output.hpp"
#include "tests/utils/log_capture.hpp"

// The process-wide engine of this program proves the tiny test circuit and reads its witnesses.
std::unique_ptr<pelm::Circuit> pelm::make_block_circuit(ethsnarks::ProtoboardT& pb) {
    return std::make_unique<engine_test::TestCircuit>(pb, nullptr);
}

void pelm::read_block_witness(const nlohmann::json& witness) {
    engine_test::read_test_witness(witness);
}

namespace {

using engine_test::witness_of;
using nlohmann::json;
using ::testing::AllOf;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using ::testing::Not;

const ::testing::Environment* const key_directory =
    ::testing::AddGlobalTestEnvironment(new engine_test::KeyDirectoryEnvironment);

size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// A temporary directory with the subdirectory "witnesses" for `local-fdir`, and the front end's options
// set to prove there; every option is restored and the directory removed afterwards.
class LocalProver : public ::testing::Test {
  protected:
    LocalProver()
        : root_(pelm_test::make_temporary_directory("pelm_local_")),
          dir_(root_ + "/witnesses"),
          saved_enable_(pelm::local::local_enable),
          saved_path_(pelm::local::block_file_path),
          saved_dir_(pelm::local::block_file_dir),
          saved_verify_(pelm::is_verify) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        std::filesystem::create_directory(dir_);
        pelm::local::local_enable = true;
        pelm::local::block_file_path = "";
        pelm::local::block_file_dir = dir_;
        pelm::is_verify = false;
    }
    ~LocalProver() override {
        pelm::local::local_enable = saved_enable_;
        pelm::local::block_file_path = saved_path_;
        pelm::local::block_file_dir = saved_dir_;
        pelm::is_verify = saved_verify_;
        std::filesystem::remove_all(root_);
    }

    // Writes `content` to the file `name` of the witness directory and returns its path.
    std::string write(const std::string& name, const std::string& content) const {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::trunc) << content;
        return path;
    }

    // Ends a death test's child with the run's outcome: 0 when everything was proved, 3 otherwise.
    [[noreturn]] void exit_with(bool all_proved) const {
        std::filesystem::remove_all(root_);
        std::exit(all_proved ? 0 : 3);
    }

    const std::string root_;
    const std::string dir_;

  private:
    bool saved_enable_;
    std::string saved_path_;
    std::string saved_dir_;
    bool saved_verify_;
};

TEST_F(LocalProver, ProvesAndVerifiesEveryBlockEntryOfTheDirectory) {
    write("block_a.json", witness_of({1, 2}).dump());
    write("block_b.json", witness_of({3}).dump() + "\nnot read");
    // Opened, it would fail: the run succeeds only if it is left alone.
    write("other.json", "{");
    pelm::is_verify = true;

    kestro_test::LogCapture log;
    log.plain();
    ::testing::internal::CaptureStdout();
    const bool all_proved = pelm::local::local_generator();
    const std::string out = ::testing::internal::GetCapturedStdout();

    EXPECT_TRUE(all_proved);
    const std::string text = log.text();
    EXPECT_EQ(count_of(text, "INFO Proof generate succeed with {"), 2u) << text;
    EXPECT_THAT(text, AllOf(HasSubstr("INFO Public data: 0102\n"), HasSubstr("INFO Public data: 03\n")));
    // Each proof was checked against the block size of its own witness.
    EXPECT_EQ(count_of(text, "INFO Proof verified succeed\n"), 2u) << text;
    EXPECT_THAT(text, Not(HasSubstr("ERROR"))) << text;
    EXPECT_THAT(out,
                AllOf(HasSubstr("block_a.json\n"), HasSubstr("block_b.json\n"), Not(HasSubstr("other"))));
}

TEST_F(LocalProver, EveryFailureIsLoggedAndTheRunGoesOn) {
    pelm::local::block_file_path = root_ + "/missing.json";
    write("block_malformed.json", "{\"tx_witness\": [1,");
    write("block_unsatisfied.json", witness_of({300}).dump());
    write("block_empty.json", witness_of(json::array()).dump());
    std::filesystem::create_directory(dir_ + "/block_directory");
    ASSERT_EQ(::mkfifo((dir_ + "/block_fifo").c_str(), 0600), 0);

    kestro_test::LogCapture log;
    log.plain();
    ::testing::internal::CaptureStdout();
    const bool all_proved = pelm::local::local_generator();
    ::testing::internal::GetCapturedStdout();

    EXPECT_FALSE(all_proved);
    const std::string text = log.text();
    const std::string failed = "ERROR Proff generate failed with error: ";
    // The single file comes first, then the directory.
    EXPECT_EQ(text.find("ERROR"),
              text.find("ERROR Block file: " + root_ + "/missing.json open failed, skip\n"));
    EXPECT_THAT(text,
                HasSubstr("ERROR Block file: " + dir_ + "/block_directory is not a regular file, skip\n"));
    EXPECT_THAT(text, HasSubstr("ERROR Block file: " + dir_ + "/block_fifo is not a regular file, skip\n"));
    EXPECT_THAT(text, HasSubstr(failed + "[json.exception.parse_error"));
    EXPECT_THAT(text, HasSubstr(failed + "block witness is not satisfied\n"));
    EXPECT_THAT(text, HasSubstr(failed + "invalid block size 0: a block holds 1 to 64 transactions\n"));
    EXPECT_EQ(count_of(text, "ERROR "), 6u) << text;
}

// The device count is fixed by the first query of a process, so the tests that set it run in a fresh
// one, whose log goes to standard error.
TEST_F(LocalProver, WithoutCudaDevicesTheDirectoryIsSkipped) {
    write("block_a.json", witness_of({1}).dump());
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            setenv("PELM_HOST_DEVICES", "0", 1);
            exit_with(pelm::local::local_generator());
        },
        ExitedWithCode(3),
        AllOf(HasSubstr("ERROR no CUDA device: the block files of /"), HasSubstr(" are not proved"),
              Not(HasSubstr("block_a.json"))));
}

// Three files on two devices make a batch of two workers, on devices 0 and 1, and a batch of one.
TEST_F(LocalProver, EachWorkerOfABatchProvesOnItsOwnDevice) {
    write("block_a.json", witness_of({1}).dump());
    write("block_b.json", witness_of({2}).dump());
    write("block_c.json", "{");
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            setenv("PELM_HOST_DEVICES", "2", 1);
            exit_with(pelm::local::local_generator());
        },
        ExitedWithCode(3),
        AllOf(HasSubstr("block_a.json\n"), HasSubstr("block_b.json\n"), HasSubstr("block_c.json\n"),
              HasSubstr("INFO Public data: 01\n"), HasSubstr("INFO Public data: 02\n"),
              HasSubstr("ERROR Proff generate failed with error: [json.exception.parse_error")));
}

TEST_F(LocalProver, AStopEndsTheDirectoryRunBeforeTheNextBatch) {
    write("block_a.json", witness_of({1}).dump());
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            kestro::utils::safe_exit(0);
            exit_with(pelm::local::local_generator());
        },
        ExitedWithCode(3),
        AllOf(HasSubstr("WARNING stopping: the remaining block files of "), Not(HasSubstr("block_a.json"))));
}

TEST_F(LocalProver, DoesNothingUnlessEnabledAndRefusesADirectoryItCannotOpen) {
    pelm::local::block_file_dir = root_ + "/absent";
    pelm::local::local_enable = false;
    EXPECT_TRUE(pelm::local::local_generator());

    pelm::local::local_enable = true;
    kestro_test::LogCapture log;
    log.plain();
    EXPECT_THROW(pelm::local::local_generator(), std::logic_error);
    EXPECT_THAT(log.text(), HasSubstr("FATAL Check Failed: [dir != nullptr]\n\tCould not open directory: " +
                                      root_ + "/absent\n"));
}

}  // namespace
