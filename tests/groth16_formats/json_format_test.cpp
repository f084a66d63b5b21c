/*
 * Checks the JSON text of Groth16 proofs and verification keys, and the number parsers behind it,
 * against the golden text in groth16_format_cases. Golden objects are built from the shared point
 * tables, written and compared byte for byte, then read back and written again. The reader tests
 * vary spacing, key order and extra keys. The malformed-document tests damage one part of a valid
 * document, and failure_of names the kind of exception each reader raises.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cybozu/exception.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/export.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/import.hpp"
#include "groth16_format_cases.hpp"
#include "groth16_test_support.hpp"

namespace {

using namespace groth16_test;
using groth16_format_cases::kProofInputs;
using nlohmann::json;
using Fr = libff::mcl_bn128_Fr;
using Proof = libsnark::r1cs_gg_ppzksnark_zok_proof<pp>;

// Decimal text goes through a 256-bit integer into the scalar field.
Fr fr(const char* decimal) {
    return Fr(libff::bigint<4>(decimal));
}

std::vector<Fr> golden_inputs() {
    std::vector<Fr> inputs;
    for (const char* text : kProofInputs) {
        inputs.push_back(fr(text));
    }
    return inputs;
}

// Uses G1 cases 1 and 2 and G2 case 1; kProofJson is the text of exactly these points, so changing
// an index here breaks every golden comparison.
Proof golden_proof() {
    Proof proof;
    proof.A_g1 = g1_case(1);
    proof.B_g2 = g2_case(1);
    proof.C_g1 = g1_case(2);
    return proof;
}

// gammaABC = G1[3], G1[4], G1[5]: the constant term and two inputs at positions 0 and 1.
VerificationKey golden_vk() {
    // Domain size 2 with both positions stored, so the written gammaABC list holds three points.
    VerificationKey vk;
    vk.alpha_g1 = g1_case(0);
    vk.beta_g2 = g2_case(0);
    vk.gamma_g2 = g2_case(2);
    vk.delta_g2 = g2_case(3);
    vk.gamma_ABC_g1.constant_term = g1_case(3);
    vk.gamma_ABC_g1.input_terms.domain_size_ = 2;
    vk.gamma_ABC_g1.input_terms.indices = {0, 1};
    vk.gamma_ABC_g1.input_terms.values = {g1_case(4), g1_case(5)};
    return vk;
}

::testing::AssertionResult same_proof(const Proof& a, const Proof& b) {
    // A and C are compared first, and B only if both match.
    const auto g1s = same_points(std::vector<G1>{a.A_g1, a.C_g1}, std::vector<G1>{b.A_g1, b.C_g1});
    return g1s ? same_points(std::vector<G2>{a.B_g2}, std::vector<G2>{b.B_g2}) : g1s;
}

// The HexDigits test shows that one less than this value is written as 64 f's, so this is the
// smallest value that needs more than 256 bits.
std::string big_decimal_power_of_two_256() {
    return "115792089237316195423570985008687907853269984665640564039457584007913129639936";
}

// Both hex writers must agree: lower-case digits, no leading zeros, and "0" for zero. Leading
// zeros in the decimal input, as in "000123", are ignored.
TEST(HexDigits, CanonicalValuesWithoutLeadingZeros) {
    const struct {
        const char* decimal;
        const char* hex;
    } cases[] = {
        {"0", "0"},
        {"1", "1"},
        {"255", "ff"},
        {"4096", "1000"},
        {"18446744073709551615", "ffffffffffffffff"},
        {"18446744073709551616", "10000000000000000"},
        {"000123", "7b"},
        {"115792089237316195423570985008687907853269984665640564039457584007913129639935",
         "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ethsnarks::toHex(c.decimal), c.hex) << c.decimal;
        EXPECT_EQ(ethsnarks::HexStringFromBigint(libff::bigint<4>(c.decimal)), c.hex) << c.decimal;
    }
    // Empty text, a letter, a sign, leading white space and a value past 256 bits are all rejected
    // with std::invalid_argument.
    for (const std::string& bad : {std::string(""), std::string("12a"), std::string("-1"), std::string(" 1"),
                                   big_decimal_power_of_two_256()}) {
        EXPECT_THROW(ethsnarks::toHex(bad), std::invalid_argument) << bad;
    }
}

TEST(ProofJson, WriterMatchesGoldenTextByteForByte) {
    const Proof proof = golden_proof();
    // kProofJson also lists golden_inputs, so the order in which the writer puts the inputs is
    // checked too.
    EXPECT_EQ(ethsnarks::proof_to_json(proof, golden_inputs()), groth16_format_cases::kProofJson);
    // The writer normalises copies: the points keep the Jacobian coordinates they were given.
    EXPECT_FALSE(proof.A_g1.is_special());
    EXPECT_FALSE(proof.B_g2.is_special());
}

TEST(ProofJson, EmptyInputAndZeroPoints) {
    Proof proof = golden_proof();
    proof.A_g1 = G1::zero();
    // Both forms of zero must give the same text, since kProofJsonEmptyInput has one spelling for
    // A and C alike.
    proof.C_g1 = G1();  // all coordinates 0, another form of the zero point
    EXPECT_EQ(ethsnarks::proof_to_json(proof, {}), groth16_format_cases::kProofJsonEmptyInput);

    std::stringstream text(groth16_format_cases::kProofJsonEmptyInput);
    const auto [input, read] = ethsnarks::proof_from_json(text);
    EXPECT_TRUE(input.empty());
    EXPECT_TRUE(read.A_g1.is_zero());
    EXPECT_TRUE(read.C_g1.is_zero());
    // Although the writer was given two different zero forms, both read back as zero points equal
    // to the written ones.
    EXPECT_TRUE(same_proof(read, proof));
    EXPECT_TRUE(read.is_well_formed());
}

TEST(ProofJson, ReaderGivesBackWhatWasWritten) {
    std::stringstream text(groth16_format_cases::kProofJson);
    const auto [input, proof] = ethsnarks::proof_from_json(text);
    EXPECT_TRUE(same_proof(proof, golden_proof()));
    EXPECT_EQ(input, golden_inputs());
    // Points read back are normalised, unlike the golden ones, and writing them again still gives
    // identical text.
    EXPECT_TRUE(proof.A_g1.is_special() && proof.B_g2.is_special() && proof.C_g1.is_special());
    EXPECT_TRUE(proof.is_well_formed());
    EXPECT_EQ(ethsnarks::proof_to_json(proof, input), groth16_format_cases::kProofJson);
}

TEST(ProofJson, ReaderAcceptsOtherSpacingKeyOrderAndExtraKeys) {
    const json original = json::parse(groth16_format_cases::kProofJson);
    json reordered = json::object();
    reordered["input"] = original["input"];
    reordered["C"] = original["C"];
    reordered["note"] = "ignored";
    reordered["B"] = original["B"];
    reordered["A"] = original["A"];
    std::string loose = groth16_format_cases::kProofJson;
    // Replaces each ", " with a tab, a comma, a newline and two spaces, e.g. "a, b" becomes "a\t
    // ,\n  b". The search resumes 6 characters on, just past the inserted text.
    for (size_t at = loose.find(", "); at != std::string::npos; at = loose.find(", ", at + 6)) {
        loose.replace(at, 2, "\t ,\n  ");
    }
    // The variants are compact text, 4-space indentation, reordered keys with an unknown "note"
    // key, the loose spacing built above, and blank lines and a carriage return around the
    // document.
    const std::string variants[] = {original.dump(), original.dump(4), reordered.dump(2), loose,
                                    "\n\n" + original.dump() + " \r\n\t"};
    for (const std::string& variant : variants) {
        std::stringstream text(variant);
        const auto [input, proof] = ethsnarks::proof_from_json(text);
        EXPECT_TRUE(same_proof(proof, golden_proof())) << variant;
        EXPECT_EQ(input, golden_inputs()) << variant;
    }
}

TEST(VerificationKeyJson, WriterMatchesGoldenTextAndReaderGivesItBack) {
    const VerificationKey vk = golden_vk();
    EXPECT_EQ(ethsnarks::vk2json(vk), groth16_format_cases::kVkJson);

    std::stringstream text(groth16_format_cases::kVkJson);
    // This is the stream overload; the zero-point test below uses the overload that takes a parsed
    // json value.
    const VerificationKey read = ethsnarks::vk_from_json(text);
    EXPECT_TRUE(same_key(read, vk));
    // Writing what was read must give the golden text again, so reading loses nothing the writer
    // puts out.
    EXPECT_EQ(ethsnarks::vk2json(read), groth16_format_cases::kVkJson);
}

TEST(VerificationKeyJson, ZeroPointsAndASingleGammaAbcPoint) {
    VerificationKey vk = golden_vk();
    vk.alpha_g1 = G1::zero();
    vk.beta_g2 = G2();
    // With no input terms, the written gammaABC holds only the constant term.
    vk.gamma_ABC_g1.input_terms = {};
    EXPECT_EQ(ethsnarks::vk2json(vk), groth16_format_cases::kVkJsonZeroPoints);

    const VerificationKey read =
        ethsnarks::vk_from_json(json::parse(groth16_format_cases::kVkJsonZeroPoints));
    EXPECT_TRUE(read.alpha_g1.is_zero());
    EXPECT_TRUE(read.beta_g2.is_zero());
    // A single gammaABC point reads back as domain size 0 with no stored indices.
    EXPECT_EQ(read.gamma_ABC_g1.domain_size(), 0u);
    EXPECT_TRUE(read.gamma_ABC_g1.input_terms.indices.empty());
    EXPECT_TRUE(same_key(read, vk));
    EXPECT_EQ(ethsnarks::vk2json(read), groth16_format_cases::kVkJsonZeroPoints);
}

TEST(VerificationKeyJson, PositionsTheInputTermsDoNotStoreAreWrittenAsZeroPoints) {
    VerificationKey vk = golden_vk();
    // Domain 4 with the two values moved to positions 1 and 3, leaving positions 0 and 2 unstored.
    vk.gamma_ABC_g1.input_terms.domain_size_ = 4;
    vk.gamma_ABC_g1.input_terms.indices = {1, 3};

    const VerificationKey read = ethsnarks::vk_from_json(json::parse(ethsnarks::vk2json(vk)));
    const auto& terms = read.gamma_ABC_g1.input_terms;
    ASSERT_EQ(terms.domain_size(), 4u);
    // The writer lists every position and writes the unstored ones as zero points, so the vector
    // read back is dense: four indices, with zeros at 0 and 2.
    EXPECT_EQ(terms.indices, (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_TRUE(same_points(terms.values, std::vector<G1>{G1::zero(), g1_case(4), G1::zero(), g1_case(5)}));
}

TEST(VerificationKeyJson, FileHoldsTheTextAndNothingElseIsLeftBehind) {
    const TempDir dir;
    const std::string path = dir.file("block_key_8_mcl_bn128.vk.json");
    {
        // An existing file at the path must be replaced, not appended to or kept.
        std::ofstream old(path);
        old << "an older key";
    }
    ethsnarks::vk2json_file(golden_vk(), path);
    std::ifstream in(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, groth16_format_cases::kVkJson);
    // Only the target remains, so no temporary from the write is left in the directory.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"block_key_8_mcl_bn128.vk.json"});

    // The missing subdirectory makes the write fail with std::runtime_error, and the directory is
    // left as it was.
    EXPECT_THROW(ethsnarks::vk2json_file(golden_vk(), dir.file("missing/vk.json")), std::runtime_error);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"block_key_8_mcl_bn128.vk.json"});
}

TEST(ParseFieldT, AcceptsEveryBaseOfTheGmpRule) {
    const Fr thirty_one = fr("31");
    // Accepts decimal, hex after 0x or 0X, binary after 0b or 0B, and octal after a leading 0 (037
    // is 31). White space anywhere, even between digits, is skipped.
    for (const std::string text : {"31", "0x1f", "0X1F", "0b11111", "0B11111", "037", " 3 1 ", "0x 1f\n"}) {
        EXPECT_EQ(ethsnarks::parse_FieldT(text), thirty_one) << text;
    }
    const std::string r_decimal =
        "21888242871839275222246405745257275088548364400416034343698204186575808495617";
    // The value r reduces to zero instead of being refused.
    EXPECT_EQ(ethsnarks::parse_FieldT(r_decimal), Fr::zero());
    // The largest 256-bit value is accepted and reduced, giving the same element as its decimal
    // form.
    EXPECT_EQ(ethsnarks::parse_FieldT("0x" + std::string(64, 'f')),
              Fr(libff::bigint<4>(
                  "115792089237316195423570985008687907853269984665640564039457584007913129639935")));
}

TEST(ParseFieldT, RejectsWhatIsNoIntegerBelowTwoTo256) {
    // "09" fails because the leading 0 selects octal. The string with the embedded NUL has length
    // 4, so the parser must see the whole string and not stop at "12".
    const std::string rejected[] = {"",
                                    "  ",
                                    "abc",
                                    "12a",
                                    "0b102",
                                    "09",
                                    "-1",
                                    "-0x5",
                                    std::string("12\0"
                                                "3",
                                                4),
                                    "0x1" + std::string(64, '0'),
                                    big_decimal_power_of_two_256()};
    for (const std::string& text : rejected) {
        EXPECT_THROW(ethsnarks::parse_FieldT(text), std::invalid_argument) << text;
    }
    // The message text is fixed, as well as the exception type.
    try {
        ethsnarks::parse_FieldT("zz");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid field element");
    }
}

// Which kind of failure a reader reports.
std::string failure_of(const std::function<void()>& read) {
    // The order of the catches matters: the three nlohmann kinds come first, and an mcl exception
    // returns its own message so tests compare it verbatim. Any other std::invalid_argument is
    // reported as such, and "none" means the read succeeded.
    try {
        read();
    } catch (const json::parse_error&) {
        return "parse_error";
    } catch (const json::type_error&) {
        return "type_error";
    } catch (const json::out_of_range&) {
        return "out_of_range";
    } catch (const cybozu::Exception& e) {
        return e.what();
    } catch (const std::invalid_argument&) {
        return "invalid_argument";
    } catch (...) {
        return "other";
    }
    return "none";
}

TEST(ProofJson, MalformedDocumentsAreRejected) {
    // The field modulus q as a JSON string literal, quotes included, so json::parse below yields a
    // string value.
    const std::string q_hex = "\"0x" + ethsnarks::HexStringFromBigint(libff::mcl_bn128_modulus_q) + "\"";
    // r as hex without quotes, assigned directly as a JSON string.
    const std::string r_hex = "0x" + ethsnarks::HexStringFromBigint(libff::mcl_bn128_modulus_r);
    const json valid = json::parse(groth16_format_cases::kProofJson);
    // A wrong array length, or a string where an array belongs, raises std::invalid_argument. A
    // number as a coordinate gives json::type_error, a coordinate equal to q or not hex is refused
    // by the mcl loader, and a missing key gives json::out_of_range. Inputs are stricter than
    // parse_FieldT: r and 2^256 - 1 are refused instead of reduced.
    const struct {
        const char* name;
        std::function<void(json&)> damage;
        const char* failure;
    } cases[] = {
        {"G1 of three strings", [](json& j) { j["A"].push_back("0x1"); }, "invalid_argument"},
        {"G1 of one string", [](json& j) { j["C"].erase(1); }, "invalid_argument"},
        {"G1 as a string", [](json& j) { j["A"] = "0x1"; }, "invalid_argument"},
        {"G2 inner array of one", [](json& j) { j["B"][0].erase(0); }, "invalid_argument"},
        {"G2 inner array of three", [](json& j) { j["B"][1].push_back("0x0"); }, "invalid_argument"},
        {"G2 of strings", [](json& j) { j["B"] = j["A"]; }, "invalid_argument"},
        {"G2 of three arrays", [](json& j) { j["B"].push_back(j["B"][0]); }, "invalid_argument"},
        {"coordinate as a number", [](json& j) { j["C"][0] = 5; }, "type_error"},
        {"input entry as a number", [](json& j) { j["input"][0] = 5; }, "type_error"},
        {"coordinate q", [&](json& j) { j["A"][1] = json::parse(q_hex); }, "fp:load:0"},
        {"G2 coordinate q", [&](json& j) { j["B"][1][0] = json::parse(q_hex); }, "fp:load:0"},
        {"coordinate not a number", [](json& j) { j["A"][0] = "0xg"; }, "fp:load:0"},
        {"missing input", [](json& j) { j.erase("input"); }, "out_of_range"},
        {"missing B", [](json& j) { j.erase("B"); }, "out_of_range"},
        {"input as a string", [](json& j) { j["input"] = "0x1"; }, "invalid_argument"},
        {"input of 2^256", [](json& j) { j["input"][1] = "0x1" + std::string(64, '0'); }, "invalid_argument"},
        {"negative input", [](json& j) { j["input"][1] = "-7"; }, "invalid_argument"},
        {"input r", [&](json& j) { j["input"][1] = r_hex; }, "invalid_argument"},
        {"input 2^256 - 1", [](json& j) { j["input"][0] = "0x" + std::string(64, 'f'); }, "invalid_argument"},
        {"input no integer", [](json& j) { j["input"][1] = "seven"; }, "invalid_argument"},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh copy of the valid document, so only its own damage is
        // present.
        json damaged = valid;
        c.damage(damaged);
        EXPECT_EQ(failure_of([&] { ethsnarks::proof_from_json(damaged); }), c.failure) << c.name;
    }
    // The stream reader takes the whole stream as one JSON value. An unfinished object, empty
    // text, or anything after the document, even a second object, is a parse_error.
    for (const std::string& text :
         {std::string("{"), std::string(""), std::string(groth16_format_cases::kProofJson) + "x",
          std::string(groth16_format_cases::kProofJson) + "{}"}) {
        std::stringstream stream(text);
        EXPECT_EQ(failure_of([&] { ethsnarks::proof_from_json(stream); }), "parse_error") << text;
    }
}

TEST(VerificationKeyJson, MalformedDocumentsAreRejected) {
    const json valid = json::parse(groth16_format_cases::kVkJson);
    // gammaABC must be a non-empty array of two-string points. alpha given as G2 puts arrays where
    // strings belong, which is a type_error, while delta given as G1 has the wrong shape, which is
    // invalid_argument.
    const struct {
        const char* name;
        std::function<void(json&)> damage;
        const char* failure;
    } cases[] = {
        {"empty gammaABC", [](json& j) { j["gammaABC"] = json::array(); }, "invalid_argument"},
        {"gammaABC as an object", [](json& j) { j["gammaABC"] = json::object(); }, "invalid_argument"},
        {"gammaABC point of three", [](json& j) { j["gammaABC"][2].push_back("0x1"); }, "invalid_argument"},
        {"alpha as G2", [](json& j) { j["alpha"] = j["beta"]; }, "type_error"},
        {"delta as G1", [](json& j) { j["delta"] = j["alpha"]; }, "invalid_argument"},
        {"missing delta", [](json& j) { j.erase("delta"); }, "out_of_range"},
        {"missing gammaABC", [](json& j) { j.erase("gammaABC"); }, "out_of_range"},
        {"gamma coordinate null", [](json& j) { j["gamma"][0][1] = nullptr; }, "type_error"},
    };
    for (const auto& c : cases) {
        json damaged = valid;
        c.damage(damaged);
        EXPECT_EQ(failure_of([&] { ethsnarks::vk_from_json(damaged); }), c.failure) << c.name;
    }
    // The first 200 characters cut the golden document short, and the stream reader reports this
    // as a parse_error.
    std::stringstream truncated(std::string(groth16_format_cases::kVkJson).substr(0, 200));
    EXPECT_EQ(failure_of([&] { ethsnarks::vk_from_json(truncated); }), "parse_error");
}

}  // namespace
