/*
 * Checks that libsnark::Config starts from fixed defaults and how libsnark::from_json reads a
 * parsed JSON value into one. Non-objects and unknown keys leave every field at its default.
 * Numbers are accepted for the unsigned fields, with booleans counting as 1 and 0. A value of the
 * wrong JSON type throws nlohmann's type_error, and one that is negative or not finite throws a
 * standard exception. In every failing case, keys already read keep their new values and later
 * ones are not read.
 */
#include "libsnark/common/config.hpp"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <omp.h>

namespace {

using libsnark::Config;
using nlohmann::json;

// The thread count is compared with omp_get_max_threads() at check time, so the defaults only
// match while the OpenMP setting is unchanged since the Config was built.
void expect_defaults(const Config& c) {
    EXPECT_EQ(c.num_threads, static_cast<uint32_t>(omp_get_max_threads()));
    EXPECT_FALSE(c.smt);
    EXPECT_EQ(c.fft, "recursive");
    EXPECT_TRUE(c.radixes.empty());
    EXPECT_TRUE(c.swapAB);
    EXPECT_EQ(c.multi_exp_c, 0u);
    EXPECT_EQ(c.multi_exp_prefetch_locality, 0u);
    EXPECT_EQ(c.prefetch_stride, 128u);
    EXPECT_EQ(c.multi_exp_look_ahead, 1u);
    EXPECT_EQ(c.device, 0);
}

TEST(Config, DefaultsFollowTheOpenMpRuntimeAtConstruction) {
    expect_defaults(Config());
    const int before = omp_get_max_threads();
    omp_set_num_threads(before + 3);
    EXPECT_EQ(Config().num_threads, static_cast<uint32_t>(before + 3));
    omp_set_num_threads(before);
}

TEST(ConfigFromJson, NonObjectsAndForeignKeysChangeNothing) {
    // Covers an empty object, an array, a number, null and a string, plus an object whose keys,
    // device included, are not read: "device" stays 0.
    for (const char* text : {"{}", "[1, 2]", "7", "null", "\"smt\"", R"({"device": 3, "other": true})"}) {
        Config c;
        libsnark::from_json(json::parse(text), c);
        SCOPED_TRACE(text);
        expect_defaults(c);
    }
}

TEST(ConfigFromJson, ReadsEveryKey) {
    Config c;
    libsnark::from_json(json::parse(R"({"num_threads": 3, "smt": true, "fft": "basic_radix2",
        "radixes": [2, 4], "swapAB": false, "multi_exp_c": 12, "multi_exp_prefetch_locality": 2,
        "prefetch_stride": 64, "multi_exp_look_ahead": 5})"),
                        c);
    EXPECT_EQ(c.num_threads, 3u);
    EXPECT_TRUE(c.smt);
    EXPECT_EQ(c.fft, "basic_radix2");
    EXPECT_EQ(c.radixes, (std::vector<uint32_t>{2, 4}));
    EXPECT_FALSE(c.swapAB);
    EXPECT_EQ(c.multi_exp_c, 12u);
    EXPECT_EQ(c.multi_exp_prefetch_locality, 2u);
    EXPECT_EQ(c.prefetch_stride, 64u);
    EXPECT_EQ(c.multi_exp_look_ahead, 5u);
    EXPECT_EQ(c.device, 0);
}

TEST(ConfigFromJson, UnsignedConversions) {
    struct Case {
        const char* value;
        uint32_t expected;
    };
    // The expected values match dropping any fraction and then keeping the value modulo 2^32. For
    // example, 4294967298 gives 2 and 4294967297.7 gives 4294967297, then 1. The double 1e30 is a
    // multiple of 2^47, so its low 32 bits are 0.
    const Case cases[] = {
        {"true", 1},         {"false", 0},      {"12.9", 12},
        {"-0.0", 0},         {"4294967296", 0}, {"4294967298", 2},
        {"4294967297.7", 1}, {"1e30", 0},       {"18446744073709551615", 4294967295u},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        Config c;
        libsnark::from_json(json::parse(std::string(R"({"multi_exp_c": )") + k.value + "}"), c);
        EXPECT_EQ(c.multi_exp_c, k.expected);
    }
}

TEST(ConfigFromJson, RadixesReplaceTheListAndConvertEachElement) {
    Config c;
    // Starting from {8, 8, 8} shows the parsed array replaces the list and is not appended to it.
    c.radixes = {8, 8, 8};
    libsnark::from_json(json::parse(R"({"radixes": [2, 4.0, true]})"), c);
    EXPECT_EQ(c.radixes, (std::vector<uint32_t>{2, 4, 1}));
    libsnark::from_json(json::parse(R"({"radixes": []})"), c);
    EXPECT_TRUE(c.radixes.empty());
}

TEST(ConfigFromJson, WrongTypesRaiseTheTypeErrorAndStopReading) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"smt": 1, "multi_exp_c": 9})", "type must be boolean, but is number"},
        {R"({"radixes": 4, "multi_exp_c": 9})", "type must be array, but is number"},
        {R"({"radixes": [2, "4"], "multi_exp_c": 9})", "type must be number, but is string"},
        {R"({"fft": 2, "multi_exp_c": 9})", "type must be string, but is number"},
        {R"({"swapAB": null, "multi_exp_c": 9})", "type must be boolean, but is null"},
        {R"({"multi_exp_look_ahead": "1"})", "type must be number, but is string"},
        {R"({"num_threads": [], "multi_exp_c": 9})", "type must be number, but is array"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        Config c;
        try {
            libsnark::from_json(json::parse(k.text), c);
            ADD_FAILURE() << "no exception";
        } catch (const json::type_error& e) {
            // 302 is nlohmann's id for a value of the wrong type.
            EXPECT_EQ(e.id, 302);
            EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(c.multi_exp_c, 0u);
        EXPECT_TRUE(c.radixes.empty());
    }
}

TEST(ConfigFromJson, KeysBeforeAFailureKeepTheirNewValues) {
    Config c;
    // The number 0 is not a boolean, so swapAB throws. num_threads and fft were already read and
    // keep 2 and "x", and multi_exp_c is never reached.
    EXPECT_THROW(libsnark::from_json(json::parse(R"({"num_threads": 2, "fft": "x", "swapAB": 0,
                                                       "multi_exp_c": 11})"),
                                     c),
                 json::type_error);
    EXPECT_EQ(c.num_threads, 2u);
    EXPECT_EQ(c.fft, "x");
    EXPECT_TRUE(c.swapAB);
    EXPECT_EQ(c.multi_exp_c, 0u);
}

// A negative count must not become a huge setting; the field and the list keep their values.
TEST(ConfigFromJson, NegativeNumbersAreRefused) {
    for (const char* value : {"-1", "-0.9", "-1.5", "-4294967297", "-9223372036854775808"}) {
        SCOPED_TRACE(value);
        for (const std::string& text : {std::string(R"({"multi_exp_c": )") + value + "}",
                                        std::string(R"({"radixes": [2, )") + value + "]}"}) {
            Config c;
            c.radixes = {8};
            try {
                libsnark::from_json(json::parse(text), c);
                ADD_FAILURE() << "no exception for " << text;
            } catch (const std::out_of_range& e) {
                EXPECT_NE(std::string(e.what()).find("must not be negative, got -"), std::string::npos)
                    << e.what();
            }
            EXPECT_EQ(c.multi_exp_c, 0u);
            EXPECT_EQ(c.radixes, std::vector<uint32_t>{8});
        }
    }
}

TEST(ConfigFromJson, NonFiniteNumbersAreRefused) {
    Config c;
    json j = json::object();
    // JSON text cannot spell infinity, so the value is stored as a double directly.
    // prefetch_stride must keep its default of 128.
    j["prefetch_stride"] = std::numeric_limits<double>::infinity();
    EXPECT_THROW(libsnark::from_json(j, c), std::invalid_argument);
    EXPECT_EQ(c.prefetch_stride, 128u);
}

}  // namespace
