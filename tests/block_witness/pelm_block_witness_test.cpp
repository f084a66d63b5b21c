/*
 * Runs the pelm_block_witness program through the shell and checks what it writes. With good
 * arguments it must write the same witness that an in-process random_block builds from that size
 * and seed, plus the public data and public input of that block. With bad arguments or an
 * unwritable output path it must exit 1 with a fixed message on standard error. run() sends
 * standard error to a temporary file named after the running test and reads it back.
 */
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "circuit/utils/field_report.hpp"
#include "kestro/utils/string.hpp"
#include "tools/rollup_model/random_block.hpp"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A path in the test's temporary directory, named after the running test, so parallel runs never share.
std::string tempPath(const std::string& suffix) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return ::testing::TempDir() + "pelm_block_witness_" + test->name() + "_" + suffix;
}

struct Outcome {
    int status;
    std::string error;
};

// The program with `arguments` (already quoted for the shell); its exit status and standard error.
Outcome run(const std::string& arguments) {
    const std::string errors = tempPath("stderr");
    // std::system returns a wait status, not the program's exit code.
    const int raw =
        std::system((std::string(PELM_BLOCK_WITNESS_PROGRAM) + " " + arguments + " 2>" + errors).c_str());
    // WEXITSTATUS means something only after a normal exit, so a run ended any other way reports
    // −1.
    Outcome result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(errors)};
    std::remove(errors.c_str());
    return result;
}

TEST(PelmBlockWitness, WritesTheWitnessAndWhatItsProverPublishes) {
    const std::string witness = tempPath("witness.json");
    const std::string expected = tempPath("expected.json");
    // Arguments are slots, seed, witness path and expected-values path.
    const Outcome result = run("2 5 " + witness + " " + expected);
    ASSERT_EQ(result.status, 0) << result.error;
    EXPECT_EQ(result.error, "");
    // An in-process random_block(2, 5) must equal the program's witness, so the file depends only
    // on size and seed.
    const rollup_model::BuiltBlock block = rollup_model::random_block(2, 5);
    EXPECT_EQ(nlohmann::json::parse(readFile(witness)), block.witness);
    const nlohmann::json values = nlohmann::json::parse(readFile(expected));
    // Public data is written as hex text and the public input as decimal text.
    EXPECT_EQ(values, (nlohmann::json{{"block_size", 2},
                                      {"seed", 5},
                                      {"public_data", kestro::string::to_hex(block.public_data)},
                                      {"public_input", pelm::decimalText(block.public_input)}}));
    std::remove(witness.c_str());
    std::remove(expected.c_str());
}

TEST(PelmBlockWitness, BadArgumentsGetTheUsage) {
    struct Case {
        const char* arguments;
        const char* problem;
    };
    // Each case expects its own problem line, then the same fixed usage text.
    const Case cases[] = {
        {"", "expected 4 arguments, got 0"},
        {"1 2 3", "expected 4 arguments, got 3"},
        {"0 1 a b", "<slots> must be a number from 1 to 64, not \"0\""},
        {"65 1 a b", "<slots> must be a number from 1 to 64, not \"65\""},
        {"8x 1 a b", "<slots> must be a number from 1 to 64, not \"8x\""},
        {"'' 1 a b", "<slots> must be a number from 1 to 64, not \"\""},
        {"8 -1 a b", "<seed> must be an unsigned 64-bit decimal number, not \"-1\""},
        {"8 18446744073709551616 a b",
         "<seed> must be an unsigned 64-bit decimal number, not \"18446744073709551616\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome result = run(c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.error,
                  std::string("pelm_block_witness: ") + c.problem +
                      "\nUsage: pelm_block_witness <slots> <seed> <witness.json> <expected.json>\n"
                      "  <slots>  block size, 1 to 64\n"
                      "  <seed>   unsigned 64-bit decimal number\n");
    }
}

TEST(PelmBlockWitness, AFileThatCannotBeWrittenIsAnError) {
    // The first output path lies in a directory that does not exist, so writing the witness fails.
    const Outcome result = run("1 1 /nonexistent-directory/witness.json " + tempPath("expected.json"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.error, "pelm_block_witness: error: cannot write /nonexistent-directory/witness.json\n");
}

}  // namespace
