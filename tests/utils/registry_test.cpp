/*
 * Tests the option registry and the typed setters and printers that bind_var installs on an
 * OptionalArgInfo record. A record registered during static initialisation must be found in the
 * process registry, while local registries check the defaults of a new record, insertion order and
 * the refusal of a duplicate key. The handler tests bind a variable, feed set_var text and read
 * show_var back, including the exact log line and unchanged value when the text is refused.
 */
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "kestro/utils/registry.hpp"
#include "log_capture.hpp"

namespace {

using kestro::utils::OptionalArgInfo;
using kestro::utils::Registry;
using kestro_test::LogCapture;

// Registered during static initialisation, as every option owner does.
int static_level = 7;
// The lambda is called at once, during static initialisation, and returns the registered record by
// reference, so static_option is the very record kept in the registry.
OptionalArgInfo& static_option = []() -> OptionalArgInfo& {
    OptionalArgInfo& info =
        Registry<OptionalArgInfo>::Get().__REGISTER__("test-static-level", "test-static-level");
    info.bind_var(static_level);
    info.short_name = "q";
    info.group = "tests";
    return info;
}();

// Get returns one shared registry. The entry found by name is the same object as static_option,
// and set_var on it writes the bound int, so "9" gives 9.
TEST(Registry, RegistrationBeforeMain) {
    const auto& entries = Registry<OptionalArgInfo>::Get().const_entries();
    const OptionalArgInfo* found = nullptr;
    for (const OptionalArgInfo* entry : entries) {
        if (entry->name == "test-static-level") {
            found = entry;
        }
    }
    ASSERT_EQ(found, &static_option);
    EXPECT_EQ(found->short_name, "q");
    EXPECT_EQ(found->show_var(), "7");
    found->set_var("9");
    EXPECT_EQ(static_level, 9);
    EXPECT_EQ(&Registry<OptionalArgInfo>::Get(), &Registry<OptionalArgInfo>::Get());
}

// A local registry is separate from the process one, so this check sees only its own new record.
TEST(Registry, FreshRecordDefaults) {
    Registry<OptionalArgInfo> registry;
    OptionalArgInfo& info = registry.__REGISTER__("fresh", "fresh-name");
    EXPECT_EQ(info.name, "fresh-name");
    EXPECT_EQ(info.priority, 50UL);
    for (const std::string* text :
         {&info.short_name, &info.alias, &info.help, &info.group, &info.value_name}) {
        EXPECT_TRUE(text->empty());
    }
    EXPECT_FALSE(info.show_default || info.required || info.parsed || info.enabled);
    EXPECT_TRUE(info.allowed_values.empty());
    // The setter, printer and callback are empty functions until bind_var or the owner fills them.
    EXPECT_FALSE(info.set_var || info.show_var || info.callback);
}

// Entries come back in registration order, not sorted, and each pointer is the record that
// registration returned.
TEST(Registry, KeepsRegistrationOrderAndStableRecords) {
    Registry<OptionalArgInfo> registry;
    std::vector<OptionalArgInfo*> made;
    for (const char* key : {"zeta", "alpha", "mid", "beta", "omega"}) {
        made.push_back(&registry.__REGISTER__(key, key));
    }
    ASSERT_EQ(registry.const_entries().size(), made.size());
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(registry.const_entries()[i], made[i]);
    }
}

// A second registration with the same key fails a CHECK even though its name differs. It throws
// logic_error, logs the count as "1 vs. 0", and keeps the first record alone.
TEST(Registry, DuplicateKeyIsFailedCheck) {
    LogCapture capture;
    capture.plain();
    Registry<OptionalArgInfo> registry;
    registry.__REGISTER__("block-size", "block-size");
    EXPECT_THROW(registry.__REGISTER__("block-size", "other"), std::logic_error);
    EXPECT_EQ(capture.text(),
              "FATAL Check Failed: [fmap_.count(name) == 0U]\n\t1 vs. 0, block-size already registered\n");
    EXPECT_EQ(registry.const_entries().size(), 1U);
}

// Empty text means true, which is how a bare flag such as --log-source sets its option. Only the
// exact texts true, false, 1 and 0 are accepted, so "TRUE" and " 1" are refused. A refused text
// leaves the value as it was and throws runtime_error.
TEST(OptionHandlers, Bool) {
    LogCapture capture;
    bool value = false;
    OptionalArgInfo info("flag");
    info.bind_var(value);
    const struct {
        std::string text;
        bool stored;
    } accepted[] = {{"", true}, {"false", false}, {"true", true}, {"0", false}, {"1", true}};
    for (const auto& c : accepted) {
        info.set_var(c.text);
        EXPECT_EQ(value, c.stored) << c.text;
        EXPECT_EQ(info.show_var(), c.stored ? "true" : "false");
    }
    capture.plain();
    for (const std::string bad : {"TRUE", "yes", " 1", "2"}) {
        capture.clear();
        value = true;
        EXPECT_THROW(info.set_var(bad), std::runtime_error) << bad;
        EXPECT_TRUE(value);
        EXPECT_EQ(capture.text(),
                  "FATAL Error with message:\n\tUnrecognized parameter: `" + bad + "` for type boolean\n");
    }
}

// Parsing works like stream extraction. A leading blank is skipped, parsing stops at the first
// non-digit so "12abc" gives 12 and "0x10" gives 0, and both signs are read. Empty text, a lone
// sign, a value outside int and text without digits are refused, and the value stays 5.
TEST(OptionHandlers, Int) {
    LogCapture capture;
    int value = 5;
    OptionalArgInfo info("n");
    info.bind_var(value);
    const struct {
        std::string text;
        int stored;
    } accepted[] = {
        {"12abc", 12},           {" 7", 7}, {"0x10", 0}, {"-3", -3}, {"+4", 4}, {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN}};
    for (const auto& c : accepted) {
        info.set_var(c.text);
        EXPECT_EQ(value, c.stored) << c.text;
        EXPECT_EQ(info.show_var(), std::to_string(c.stored));
    }
    capture.plain();
    for (const std::string bad : {"abc", "", "2147483648", "-2147483649", "-"}) {
        capture.clear();
        value = 5;
        EXPECT_THROW(info.set_var(bad), std::runtime_error) << bad;
        EXPECT_EQ(value, 5);
        EXPECT_EQ(capture.text(), "FATAL Validate Failed: [!iss.fail()]\n\tUnrecognized parameter: `" + bad +
                                      "` for type int\n");
    }
}

// The full unsigned range is accepted, and "-0" gives 0. Any negative value or one above UINT_MAX
// is refused with a message naming uint32_t.
TEST(OptionHandlers, UnsignedInt) {
    LogCapture capture;
    unsigned int value = 5;
    OptionalArgInfo info("u");
    info.bind_var(value);
    info.set_var("4294967295");
    EXPECT_EQ(value, UINT_MAX);
    EXPECT_EQ(info.show_var(), "4294967295");
    info.set_var("-0");
    EXPECT_EQ(value, 0U);
    capture.plain();
    for (const std::string bad : {"4294967296", "-1", " -7", "x"}) {
        capture.clear();
        value = 5;
        EXPECT_THROW(info.set_var(bad), std::runtime_error) << bad;
        EXPECT_EQ(value, 5U);
        EXPECT_EQ(capture.text(), "FATAL Validate Failed: [!iss.fail()]\n\tUnrecognized parameter: `" + bad +
                                      "` for type uint32_t\n");
    }
}

// A string option stores the text as given, blanks and empty text included. Each set_var on a list
// adds one element and never splits at commas, yet show_var joins with commas, so {"a", "b,c"} is
// shown as "a,b,c".
TEST(OptionHandlers, StringAndList) {
    std::string text = "x";
    std::vector<std::string> list;
    OptionalArgInfo a("s");
    OptionalArgInfo b("l");
    a.bind_var(text);
    b.bind_var(list);
    a.set_var("");
    EXPECT_EQ(text, "");
    a.set_var(" a b ");
    EXPECT_EQ(a.show_var(), " a b ");
    EXPECT_EQ(b.show_var(), "");
    b.set_var("a");
    b.set_var("b,c");
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b,c"}));
    EXPECT_EQ(b.show_var(), "a,b,c");
}

// bind_var returns the record, so calls chain. The later binding takes over setting and showing,
// while help and callback stay as they were.
TEST(OptionHandlers, RebindingReplacesSetterAndPrinterOnly) {
    int first = 1;
    int second = 2;
    int calls = 0;
    OptionalArgInfo info("n");
    info.help = "h";
    info.callback = [&calls]() { ++calls; };
    info.bind_var(first).bind_var(second);
    info.set_var("40");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 40);
    EXPECT_EQ(info.show_var(), "40");
    EXPECT_EQ(info.help, "h");
    info.callback();
    EXPECT_EQ(calls, 1);
}

// Each value is turned into text and added after the entries already present, and calls add up
// rather than replace.
TEST(OptionHandlers, OptionalValuesAppend) {
    OptionalArgInfo info("block");
    info.allowed_values.push_back("1");
    info.optional_values(std::vector<int>{8, 32, 64}).optional_values(std::vector<int>{-2});
    EXPECT_EQ(info.allowed_values, (std::vector<std::string>{"1", "8", "32", "64", "-2"}));
}

}  // namespace
