/*
 * Tests pelm::utils::loadJSON and pelm::loadConfig on files written to the test temporary
 * directory. loadJSON returns the first JSON value in a file and throws json::parse_error when
 * there is none. When the file cannot be opened, it returns null and logs one ERROR line.
 * loadConfig lays the keys it knows over a default libsnark::Config, leaves the defaults when the
 * document is not an object, keeps device at 0, and throws on malformed JSON, wrong types and
 * negative numbers.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "prover/config.hpp"
#include "prover/utils.hpp"
#include "tests/utils/log_capture.hpp"

namespace {

using nlohmann::json;

// A file of the temporary directory holding `content`, or no file at all. The name carries the test's
// name, since CTest runs the tests of this suite in parallel processes.
std::string settings_file(const std::string& name, const std::optional<std::string>& content) {
    // The path joins the test's name and the case's name, so no two cases or parallel test
    // processes share a file.
    const std::string path = ::testing::TempDir() + "prover_settings_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
    // Removes a file left by an earlier run, so a case without content really has no file. A
    // failed remove, when there is nothing to delete, is ignored.
    std::remove(path.c_str());
    if (content) {
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the path is read.
        std::ofstream(path, std::ios::binary) << *content;
    }
    return path;
}

enum class Outcome { Value, ParseError };

TEST(LoadJson, ReadsTheFirstValueOrReportsWhyNot) {
    const struct {
        const char* name;
        std::optional<std::string> content;
        Outcome outcome;
        json value;
    } cases[] = {
        {"object", R"({"fft": "basic_radix2", "x": [1, 2]})", Outcome::Value,
         json{{"fft", "basic_radix2"}, {"x", {1, 2}}}},
        {"array", "[1, 2]\n", Outcome::Value, json{1, 2}},
        {"trailing", R"({"a": 1} {"b": 2} not json)", Outcome::Value, json{{"a", 1}}},
        {"number", "  7 ", Outcome::Value, json(7)},
        {"empty", "", Outcome::ParseError, {}},
        {"blank", " \n\t", Outcome::ParseError, {}},
        {"cut", R"({"fft": )", Outcome::ParseError, {}},
        {"garbage", "fft = 1", Outcome::ParseError, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = settings_file(c.name, c.content);
        if (c.outcome == Outcome::ParseError) {
            EXPECT_THROW(pelm::utils::loadJSON(path), json::parse_error);
        } else {
            EXPECT_EQ(pelm::utils::loadJSON(path), c.value);
        }
    }
}

TEST(LoadJson, MissingFileGivesNullAndAnErrorLine) {
    const std::string path = settings_file("missing", std::nullopt);
    // The capture collects log output while it exists, so the exact ERROR line for the missing
    // path can be compared.
    kestro_test::LogCapture log;
    log.plain();
    EXPECT_TRUE(pelm::utils::loadJSON(path).is_null());
    EXPECT_EQ(log.text(), "ERROR Cannot open json file: " + path + "\n");
}

TEST(LoadConfig, PresentKeysReplaceTheirDefaults) {
    // The built-in settings are those of a default-constructed record (their values are tested with it).
    using Expected = libsnark::Config;
    // Builds a default record and applies only the listed changes, so each case states just its
    // differences from the defaults.
    auto with = [](auto change) {
        Expected e;
        change(e);
        return e;
    };
    const struct {
        const char* name;
        std::optional<std::string> content;
        Expected expected;
    } cases[] = {
        {"missing", std::nullopt, Expected{}},
        {"partial", R"({"fft": "basic_radix2", "multi_exp_c": 14})", with([](Expected& e) {
             e.fft = "basic_radix2";
             e.multi_exp_c = 14;
         })},
        {"array", R"([{"multi_exp_c": 14}])", Expected{}},
        {"null", "null", Expected{}},
        {"device", R"({"device": 3, "unknown": "x"})", Expected{}},
        {"full",
         R"({"num_threads": 3, "smt": true, "fft": "f", "radixes": [4, 2], "swapAB": false,
             "multi_exp_c": 12, "multi_exp_prefetch_locality": 1, "prefetch_stride": 64,
             "multi_exp_look_ahead": 2})",
         with([](Expected& e) {
             e.num_threads = 3;
             e.smt = true;
             e.fft = "f";
             e.radixes = {4, 2};
             e.swapAB = false;
             e.multi_exp_c = 12;
             e.multi_exp_prefetch_locality = 1;
             e.prefetch_stride = 64;
             e.multi_exp_look_ahead = 2;
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kestro_test::LogCapture log;
        const libsnark::Config config = pelm::loadConfig(settings_file(c.name, c.content));
        EXPECT_EQ(config.num_threads, c.expected.num_threads);
        EXPECT_EQ(config.smt, c.expected.smt);
        EXPECT_EQ(config.fft, c.expected.fft);
        EXPECT_EQ(config.radixes, c.expected.radixes);
        EXPECT_EQ(config.swapAB, c.expected.swapAB);
        EXPECT_EQ(config.multi_exp_c, c.expected.multi_exp_c);
        EXPECT_EQ(config.multi_exp_prefetch_locality, c.expected.multi_exp_prefetch_locality);
        EXPECT_EQ(config.prefetch_stride, c.expected.prefetch_stride);
        EXPECT_EQ(config.multi_exp_look_ahead, c.expected.multi_exp_look_ahead);
        EXPECT_EQ(config.device, 0);
        // The "Cannot open" line is logged exactly when the case has no file.
        EXPECT_EQ(log.text().find("Cannot open json file: ") != std::string::npos, !c.content.has_value());
    }
}

TEST(LoadConfig, MalformedFilesAndBadValuesThrow) {
    // A trailing comma is a parse error, a number where a boolean is expected is a type error, and
    // a negative count or radix is out of range.
    EXPECT_THROW(pelm::loadConfig(settings_file("bad_json", R"({"multi_exp_c": 14,})")), json::parse_error);
    EXPECT_THROW(pelm::loadConfig(settings_file("bad_type", R"({"smt": 1})")), json::type_error);
    EXPECT_THROW(pelm::loadConfig(settings_file("negative", R"({"multi_exp_c": -14})")), std::out_of_range);
    EXPECT_THROW(pelm::loadConfig(settings_file("negative_radix", R"({"radixes": [4, -2]})")),
                 std::out_of_range);
}

}  // namespace
