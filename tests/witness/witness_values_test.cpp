/*
 * Tests the scalar readers that turn one JSON value into a field element, together with the path
 * and quoting helpers their errors use. Each reader takes the value and a JsonPath naming its key.
 * On a wrong kind or range it throws a BlockWitnessError whose text reads witness key "path":
 * expected ..., got .... Accepted inputs come from the cases in witness_cases.hpp. Rejections are
 * compared as exact messages, including the 32-byte prefix that long quoted values are cut to.
 */
#include <string>

#include <gtest/gtest.h>

#include "circuit/utils/block_witness_error.hpp"
#include "circuit/utils/witness_values.hpp"
#include "tests/witness/witness_cases.hpp"
#include "tests/witness/witness_fixture.hpp"

namespace pelm_test {
namespace {

using pelm::BlockWitnessError;
using pelm::JsonPath;

using Reader = FieldT (*)(const json&, const JsonPath&);

// The text of the error `read` throws for `value` under the key "k".
std::string error_of(Reader read, const json& value) {
    // Paths are built from a root; key("k") yields the path text k that every message below
    // quotes.
    const JsonPath root;
    try {
        // The result is ignored; only the thrown message matters.
        read(value, root.key("k"));
    } catch (const BlockWitnessError& e) {
        return e.what();
    }
    return "no error";
}

// Every text in decimal_cases must read to its listed value, as rendered back in decimal by dec.
TEST(WitnessValues, DecimalStringsAreReducedModuloR) {
    const JsonPath root;
    for (const auto& c : decimal_cases) {
        EXPECT_EQ(dec(pelm::readDecimal(json(c.text), root.key("k"))), c.value) << c.text;
    }
}

TEST(WitnessValues, NumbersMapNegativesToRMinusTheirMagnitude) {
    const JsonPath root;
    for (const auto& c : number_cases) {
        // Parsed text stores non-negative integers as unsigned, a value built in code as signed: both.
        EXPECT_EQ(dec(pelm::readNumber(json::parse(std::to_string(c.number)), root.key("k"))), c.value)
            << c.number;
        // A value built in code from c.number is stored as signed, so both storage kinds of the
        // same integer must give the same field element.
        EXPECT_EQ(dec(pelm::readNumber(json(c.number), root.key("k"))), c.value) << c.number;
    }
}

TEST(WitnessValues, TimestampsCoverThe32BitRange) {
    const JsonPath root;
    EXPECT_EQ(dec(pelm::readTimestamp(json::parse("0"), root.key("k"))), "0");
    EXPECT_EQ(dec(pelm::readTimestamp(json::parse("4294967295"), root.key("k"))), "4294967295");
    // A signed int64 holding the maximum is accepted just like the parsed unsigned one.
    EXPECT_EQ(dec(pelm::readTimestamp(json(int64_t{4294967295}), root.key("k"))), "4294967295");
}

TEST(WitnessValues, BooleansAreZeroOrOne) {
    const JsonPath root;
    // false and true read as the field elements 0 and 1.
    EXPECT_EQ(dec(pelm::readBoolean(json(false), root.key("k"))), "0");
    EXPECT_EQ(dec(pelm::readBoolean(json(true), root.key("k"))), "1");
}

// A reader, the JSON text it is given after parsing, and the exact message it must throw.
struct Rejection {
    Reader read;
    const char* value;  // JSON text
    const char* message;
};

// Parsing decides which kind is reported. 1e3 becomes the float 1000.0. Integers beyond the 64-bit
// range, such as 18446744073709551616 or -9223372036854775809, are parsed as floats, so readNumber
// reports a floating-point number rather than a range error. Values from 2^63 to 2^64 - 1 parse as
// unsigned integers and get the range error. readTimestamp reports every rejected value with the
// same message naming its range.
const Rejection rejections[] = {
    // Decimal strings: only a JSON string of digits below 2^256.
    {pelm::readDecimal, "5", "witness key \"k\": expected a decimal string, got number 5"},
    {pelm::readDecimal, "-5", "witness key \"k\": expected a decimal string, got number -5"},
    {pelm::readDecimal, "1.5", "witness key \"k\": expected a decimal string, got floating-point number 1.5"},
    {pelm::readDecimal, "true", "witness key \"k\": expected a decimal string, got boolean true"},
    {pelm::readDecimal, "null", "witness key \"k\": expected a decimal string, got null"},
    {pelm::readDecimal, "[\"1\"]", "witness key \"k\": expected a decimal string, got array"},
    {pelm::readDecimal, "{}", "witness key \"k\": expected a decimal string, got object"},
    {pelm::readDecimal, "\"\"", "witness key \"k\": expected a decimal number below 2^256, got \"\""},
    {pelm::readDecimal, "\"12a\"", "witness key \"k\": expected a decimal number below 2^256, got \"12a\""},
    {pelm::readDecimal, "\"-1\"", "witness key \"k\": expected a decimal number below 2^256, got \"-1\""},
    {pelm::readDecimal, "\"+1\"", "witness key \"k\": expected a decimal number below 2^256, got \"+1\""},
    {pelm::readDecimal, "\" 1\"", "witness key \"k\": expected a decimal number below 2^256, got \" 1\""},
    {pelm::readDecimal, "\"1 \"", "witness key \"k\": expected a decimal number below 2^256, got \"1 \""},
    {pelm::readDecimal, "\"0x10\"", "witness key \"k\": expected a decimal number below 2^256, got \"0x10\""},
    {pelm::readDecimal, "\"1e3\"", "witness key \"k\": expected a decimal number below 2^256, got \"1e3\""},
    {pelm::readDecimal, "\"1.0\"", "witness key \"k\": expected a decimal number below 2^256, got \"1.0\""},
    // A zero byte must not end the text early: "1\0" + "2" is not 1.
    {pelm::readDecimal, "\"1\\u00002\"",
     "witness key \"k\": expected a decimal number below 2^256, got \"1\\u00002\""},
    {pelm::readDecimal, "\"\\u00e9\\n\"",
     "witness key \"k\": expected a decimal number below 2^256, got \"\\u00e9\\n\""},
    // Signed 64-bit integers only.
    {pelm::readNumber, "1.0", "witness key \"k\": expected an integer, got floating-point number 1.0"},
    {pelm::readNumber, "1e3", "witness key \"k\": expected an integer, got floating-point number 1000.0"},
    {pelm::readNumber, "\"5\"", "witness key \"k\": expected an integer, got string \"5\""},
    {pelm::readNumber, "false", "witness key \"k\": expected an integer, got boolean false"},
    {pelm::readNumber, "null", "witness key \"k\": expected an integer, got null"},
    {pelm::readNumber, "[5]", "witness key \"k\": expected an integer, got array"},
    {pelm::readNumber, "9223372036854775808",
     "witness key \"k\": integer out of the signed 64-bit range: 9223372036854775808"},
    {pelm::readNumber, "18446744073709551615",
     "witness key \"k\": integer out of the signed 64-bit range: 18446744073709551615"},
    {pelm::readNumber, "18446744073709551616",
     "witness key \"k\": expected an integer, got floating-point number 1.8446744073709552e+19"},
    {pelm::readNumber, "-9223372036854775809",
     "witness key \"k\": expected an integer, got floating-point number -9.223372036854776e+18"},
    // Timestamps: 0 to 2^32 - 1, never truncated.
    {pelm::readTimestamp, "4294967296",
     "witness key \"k\": expected an integer from 0 to 4294967295, got number 4294967296"},
    {pelm::readTimestamp, "-1", "witness key \"k\": expected an integer from 0 to 4294967295, got number -1"},
    {pelm::readTimestamp, "18446744073709551615",
     "witness key \"k\": expected an integer from 0 to 4294967295, got number 18446744073709551615"},
    {pelm::readTimestamp, "1.5",
     "witness key \"k\": expected an integer from 0 to 4294967295, got floating-point number 1.5"},
    {pelm::readTimestamp, "\"7\"",
     "witness key \"k\": expected an integer from 0 to 4294967295, got string \"7\""},
    // Booleans only.
    {pelm::readBoolean, "1", "witness key \"k\": expected a boolean, got number 1"},
    {pelm::readBoolean, "\"true\"", "witness key \"k\": expected a boolean, got string \"true\""},
    {pelm::readBoolean, "null", "witness key \"k\": expected a boolean, got null"},
};

TEST(WitnessValues, RejectsEveryOtherKindWithTheKeyInTheMessage) {
    for (const auto& r : rejections) {
        EXPECT_EQ(error_of(r.read, json::parse(r.value)), r.message) << r.value;
    }
    // two_to_256 is one past the accepted range. Its text is longer than 32 bytes, so only its
    // first 32 digits are quoted, followed by ...
    EXPECT_EQ(error_of(pelm::readDecimal, json(two_to_256)),
              "witness key \"k\": expected a decimal number below 2^256, got "
              "\"11579208923731619542357098500868\"...");
    EXPECT_EQ(error_of(pelm::readDecimal, json(std::string("12") + '\0')),
              "witness key \"k\": expected a decimal number below 2^256, got \"12\\u0000\"");
}

TEST(WitnessValues, HugeValuesAreQuotedOnlyAsAShortPrefix) {
    // 1 << 20 is 1048576 sevens. The message keeps the first 32 and adds ..., so the error text
    // stays short whatever the input size.
    const std::string huge(1 << 20, '7');
    EXPECT_EQ(
        error_of(pelm::readDecimal, json(huge)),
        "witness key \"k\": expected a decimal number below 2^256, got \"" + std::string(32, '7') + "\"...");
    // readNumber quotes a string of the wrong kind with the same 32-byte cut.
    EXPECT_EQ(error_of(pelm::readNumber, json(huge)),
              "witness key \"k\": expected an integer, got string \"" + std::string(32, '7') + "\"...");
    // A cut through a multi-byte character still gives valid, escaped text.
    EXPECT_EQ(pelm::quotePrefix(std::string(31, 'a') + "\xc3\xa9"),
              "\"" + std::string(31, 'a') + "\\ufffd\"...");
}

TEST(WitnessValues, ObjectsAndMembers) {
    const JsonPath root;
    const json object = {{"a", 1}};
    EXPECT_NO_THROW(pelm::requireObject(object, root));
    // member returns a reference to the stored element itself, so the two addresses match.
    EXPECT_EQ(&pelm::member(object, root.key("a")), &object.at("a"));
    try {
        // An absent key throws with that key's path, here just b.
        pelm::member(object, root.key("b"));
        ADD_FAILURE() << "a missing key was read";
    } catch (const BlockWitnessError& e) {
        EXPECT_STREQ(e.what(), "witness key \"b\": key is missing");
    }
    try {
        pelm::requireObject(json::array(), root);
        ADD_FAILURE() << "an array was taken for an object";
    } catch (const BlockWitnessError& e) {
        // At the root path there is no key to name, so the message begins witness: instead of
        // witness key.
        EXPECT_STREQ(e.what(), "witness: expected an object, got array");
    }
}

TEST(WitnessValues, PathsNameMembersAndElements) {
    const JsonPath root;
    const JsonPath list = root.key("tx_witness");
    const JsonPath slot = list.element(3);
    // Each level is a named local: a path refers to its parent.
    const JsonPath witness = slot.key("witness");
    const JsonPath update = witness.key("balance_update_from");
    const JsonPath proof = update.key("proof");
    // The root has empty text, so a key directly under it prints without a leading dot.
    EXPECT_EQ(root.text(), "");
    EXPECT_TRUE(root.is_root());
    EXPECT_EQ(slot.text(), "tx_witness[3]");
    EXPECT_EQ(proof.text(), "tx_witness[3].witness.balance_update_from.proof");
    EXPECT_EQ(proof.element(0).text(), "tx_witness[3].witness.balance_update_from.proof[0]");
    // An element directly under the root prints as [2], with no dot before it.
    EXPECT_EQ(root.element(2).key("a").text(), "[2].a");
    EXPECT_STREQ(proof.name(), "proof");
    // name gives a path's last key, as with proof above, and nullptr for an element.
    EXPECT_EQ(slot.name(), nullptr);
}

}  // namespace
}  // namespace pelm_test
