/*
 * Runs pelm_keytool through run_keytool on damaged keys, proofs and unreadable files, pinning each
 * exit status and the whole standard error. It also calls validate_proving_key and
 * validate_verification_key directly. The verify cases start from a synthetic key and proof built
 * from small known scalars, and these must pass before any damaged copy is tried. The converter
 * cases derive damaged keys from the shared key() fixture and write them in three forms: JSON for
 * json2nozk, the key file for mcl2nozk and the reference form for alt2mcl.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/export.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_file.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/proving_key_validation.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/verification_key_validation.hpp"
#include "libff/algebra/scalar_multiplication/scalar_mul.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_generator.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_stream.hpp"
#include "tests/groth16/synthetic_circuit.hpp"
#include "tests/keytools/keytools_test_support.hpp"

namespace {

using namespace keytools_test;
using json = nlohmann::json;
using Fr = libff::mcl_bn128_Fr;
using VerificationKey = libsnark::r1cs_gg_ppzksnark_zok_verification_key<libff::mcl_bn128_pp>;
using Proof = libsnark::r1cs_gg_ppzksnark_zok_proof<libff::mcl_bn128_pp>;

// Multiplies a group point by a small integer by lifting k into Fr and passing its big-integer
// form to libff's scalar_mul.
template <class Point>
Point times(uint64_t k, const Point& p) {
    return libff::scalar_mul(p, Fr(k).as_bigint());
}

// A verification key of known secret values and a proof that satisfies its pairing equation for the
// input x: with A = a*g1 and B = b*g2, C = c*g1 where a*b = alpha*beta + (k0 + x*k1)*gamma + c*delta.
struct VerifyingTexts {
    // JSON text of the verification key, written to a file before each run.
    std::string vk;
    // JSON text of the proof together with its one public input.
    std::string proof;
};

VerifyingTexts verifying_texts() {
    const uint64_t alpha = 3, beta = 5, gamma = 7, delta = 11, k0 = 13, k1 = 17, a = 19, b = 23, x = 29;
    VerificationKey vk;
    vk.alpha_g1 = times(alpha, G1::one());
    vk.beta_g2 = times(beta, G2::one());
    vk.gamma_g2 = times(gamma, G2::one());
    vk.delta_g2 = times(delta, G2::one());
    vk.gamma_ABC_g1.constant_term = times(k0, G1::one());
    // One input term at index 0, so the key takes exactly one public input, the x passed to
    // proof_to_json.
    vk.gamma_ABC_g1.input_terms.domain_size_ = 1;
    vk.gamma_ABC_g1.input_terms.indices = {0};
    vk.gamma_ABC_g1.input_terms.values = {times(k1, G1::one())};
    // Worked through: a·b = 437, alpha·beta = 15 and (13 + 29·17)·7 = 3542, so c = (437 − 15 −
    // 3542)/11 = −3120/11. That value is only a field element, which is why c is computed in Fr
    // and C is built from its big-integer form instead of through times.
    const Fr c =
        (Fr(a) * Fr(b) - Fr(alpha) * Fr(beta) - (Fr(k0) + Fr(x) * Fr(k1)) * Fr(gamma)) * Fr(delta).inverse();
    Proof proof;
    proof.A_g1 = times(a, G1::one());
    proof.B_g2 = times(b, G2::one());
    proof.C_g1 = libff::scalar_mul(G1::one(), c.as_bigint());
    return {ethsnarks::vk2json(vk), ethsnarks::proof_to_json(proof, {Fr(x)})};
}

using DamagedInput = GeneratedKeyTest;

// One keytool run: a label for failure messages, the arguments (only the first three are used),
// the expected exit status and the exact expected standard error.
struct Case {
    std::string name;
    std::vector<std::string> args;
    int status;
    std::string errors;
};

// Runs every case and checks its status and its whole standard error; a converter's output must not
// exist afterwards.
void expect_cases(TempDir& dir, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // ASSERT returns from expect_cases, so a case with too few arguments also ends every case
        // after it.
        ASSERT_GE(c.args.size(), 3u) << c.name;
        const std::string out = c.args[2];
        const ProgramRun run = run_keytool(dir, {c.args[0], c.args[1], c.args[2]});
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(run.errors, c.errors) << c.name;
        // For verify the third argument is the proof, which must still exist, so only converter
        // outputs are checked.
        if (c.args[0] != "verify") {
            EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
        }
    }
}

TEST_F(DamagedInput, VerifyRefusesDamagedTextsAndUnreadableFiles) {
    TempDir dir;
    const VerifyingTexts texts = verifying_texts();
    const std::string vk = dir.file("vk.json");
    const std::string proof = dir.file("proof.json");
    write_text(vk, texts.vk);
    write_text(proof, texts.proof);
    // A baseline run: the untouched texts verify with status 0 and no output, so each later
    // failure comes from its damage.
    const ProgramRun good = run_keytool(dir, {"verify", vk, proof});
    ASSERT_EQ(good.status, 0) << good.errors;
    ASSERT_EQ(good.errors, "");

    const auto file = [&](const std::string& name, const std::string& content) {
        write_text(dir.file(name), content);
        return dir.file(name);
    };
    // Parse errors count bytes from 1. The NUL at offset proof.size() is reported as byte
    // proof.size() + 1, and /dev/zero fails at byte 1.
    const std::string nul_after_proof = file("nul.json", texts.proof + std::string(1, '\0') + "garbage");
    const std::string space_after_proof = file("space.json", texts.proof + " garbage");
    const std::string nul_after_vk = file("nul_vk.json", texts.vk + std::string(1, '\0'));
    // 2^20 = 1048576 digits in one number, and 2^20 letters in a string holding an unescaped
    // newline. Both expected messages quote only the first 32 characters, then '...'.
    const std::string long_number = file("long_number.json", "{\"A\": [" + std::string(1 << 20, '1') + "]}");
    const std::string long_string =
        file("long_string.json", "{\"A\": \"" + std::string(1 << 20, 'a') + "\n\"}");
    const std::string directory = dir.file("a_directory");
    std::filesystem::create_directory(directory);
    // Resized to 64 MiB + 1 = 67108865 bytes, one past the 67108864-byte bound. The size check
    // rejects it with status 2 before any parsing.
    const std::string too_large = dir.file("too_large.json");
    write_text(too_large, "");
    std::filesystem::resize_file(too_large, (uint64_t{64} << 20) + 1);

    json vk_json = json::parse(texts.vk);
    // Replaces one top-level member of the good key's JSON and writes the result under a new name.
    const auto vk_with = [&](const std::string& name, const char* member, const json& value) {
        json changed = vk_json;
        changed[member] = value;
        return file(name, changed.dump());
    };
    // G1 and G2 texts whose coordinates are all 0x0, which the expected messages report as the
    // zero point.
    const json zero_g1 = json::array({"0x0", "0x0"});
    const json zero_g2 = json::array({zero_g1, zero_g1});

    // Status 1 with this prefix marks parse and validation errors. Failures to open or read a file
    // give status 2 and an 'Error:' line instead.
    const std::string error = "pelm_keytool verify: error: ";
    const std::string syntax = "[json.exception.parse_error.101] parse error at ";
    const std::vector<Case> cases = {
        {"NUL byte and garbage after the proof",
         {"verify", vk, nul_after_proof},
         1,
         error + syntax + "byte " + std::to_string(texts.proof.size() + 1) + ": unexpected NUL byte\n"},
        {"garbage after a space",
         {"verify", vk, space_after_proof},
         1,
         error + syntax +
             "line 7, column 3: syntax error while parsing value - invalid literal; last read: "
             "'\"0x1d\"]<U+000A>} g'; "
             "expected end of input\n"},
        {"NUL byte after the key",
         {"verify", nul_after_vk, proof},
         1,
         error + syntax + "byte " + std::to_string(texts.vk.size() + 1) + ": unexpected NUL byte\n"},
        {"/dev/zero", {"verify", vk, "/dev/zero"}, 1, error + syntax + "byte 1: unexpected NUL byte\n"},
        {"a 1 MiB number",
         {"verify", vk, long_number},
         1,
         error + "[json.exception.out_of_range.406] number overflow parsing '" + std::string(32, '1') +
             "...'\n"},
        {"a 1 MiB string",
         {"verify", vk, long_string},
         1,
         error + syntax +
             "line 2, column 0: syntax error while parsing value - invalid string: control character U+000A "
             "(LF) must be escaped to \\u000A or \\n; last read: '\"" +
             std::string(31, 'a') + "...'\n"},
        {"a directory as the key",
         {"verify", directory, proof},
         2,
         "Error: cannot open " + directory + ": Is a directory\n"},
        {"a directory as the proof",
         {"verify", vk, directory},
         2,
         "Error: cannot open " + directory + ": Is a directory\n"},
        {"a missing proof",
         {"verify", vk, dir.file("missing.json")},
         2,
         "Error: cannot open " + dir.file("missing.json") + ": No such file or directory\n"},
        {"a proof beyond the bound",
         {"verify", vk, too_large},
         2,
         "Error: cannot read " + too_large + ": more than 67108864 bytes\n"},
        {"zero alpha",
         {"verify", vk_with("alpha.json", "alpha", zero_g1), proof},
         1,
         error + "verification key, alpha_g1: the zero point\n"},
        {"zero beta",
         {"verify", vk_with("beta.json", "beta", zero_g2), proof},
         1,
         error + "verification key, beta_g2: the zero point\n"},
        {"zero gamma",
         {"verify", vk_with("gamma.json", "gamma", zero_g2), proof},
         1,
         error + "verification key, gamma_g2: the zero point\n"},
        {"zero delta",
         {"verify", vk_with("delta.json", "delta", zero_g2), proof},
         1,
         error + "verification key, delta_g2: the zero point\n"},
    };
    expect_cases(dir, cases);
}

TEST_F(DamagedInput, UnreadableFileGetsTheOpenMessage) {
    // Root bypasses file permission checks, so the open would succeed and none of the expected
    // errors would appear.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind the superuser";
    }
    TempDir dir;
    const std::string locked = dir.file("locked.json");
    write_text(locked, "{}");
    // perms::none clears every permission bit, so opening fails with Permission denied.
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const std::string out = dir.file("out.key");
    // Each tool words the open failure and chooses the status in its own way. verify exits 2 with
    // one line although the file is passed twice. json2nozk writes an extra 'Cannot open input
    // file' line and exits 1. mcl2nozk names the key file.
    expect_cases(dir,
                 {
                     {"verify",
                      {"verify", locked, locked},
                      2,
                      "Error: cannot open " + locked + ": Permission denied\n"},
                     {"json2nozk",
                      {"json2nozk", locked, out},
                      1,
                      "Cannot open input file: " + locked + "\npelm_keytool json2nozk: error: cannot open " +
                          locked + ": Permission denied\n"},
                     {"mcl2nozk",
                      {"mcl2nozk", locked, out},
                      1,
                      "pelm_keytool mcl2nozk: error: cannot open key file " + locked +
                          " for reading: Permission denied\n"},
                 });
}

TEST_F(DamagedInput, ConvertersRefuseDamagedKeysAndUnreadableFiles) {
    TempDir dir;
    const std::string out = dir.file("out.key");
    const std::string directory = dir.file("a_directory");
    std::filesystem::create_directory(directory);
    // Variables of the fixture circuit, constant one included, since A_query holds one point per
    // variable.
    const size_t variables = key().A_query.size();

    const json good = key_json(key());
    // Copies the good JSON key, applies one change and writes it under a new name; full_key and
    // ref_key below do the same for the key file and reference forms.
    const auto json_key = [&](const std::string& name, const std::function<void(json&)>& change) {
        json changed = good;
        change(changed);
        write_text(dir.file(name), changed.dump());
        return dir.file(name);
    };
    // Point texts that the expected messages report as not on the curve.
    const json off_curve_g1 = json::array({"1", "3", "1"});
    const json off_curve_g2 =
        json::array({json::array({"1", "0"}), json::array({"1", "0"}), json::array({"1", "0"})});
    const json zero_g1 = g1_json(G1::zero());
    const json zero_g2 = g2_json(G2::zero());
    // A position that B_query leaves out, where "B1" and "B2" hold the zero point.
    size_t dropped = 0;
    // Walks B_query.indices while each equals its position and stops at the first gap: with
    // indices {0, 1, 3}, dropped becomes 2. The ASSERT below ends the test if B_query leaves no
    // variable out.
    while (dropped < key().B_query.indices.size() && key().B_query.indices[dropped] == dropped) {
        ++dropped;
    }
    ASSERT_LT(dropped, variables);
    // A point that passes the curve check but fails the subgroup check, as the expected "not in
    // the subgroup of order r" message shows.
    const G2 outside_subgroup = twist_point_outside_subgroup();

    const auto full_key = [&](const std::string& name, const std::function<void(FullKey&)>& change) {
        FullKey changed = key();
        change(changed);
        ethsnarks::writeToFile(dir.file(name), changed);
        return dir.file(name);
    };
    const auto ref_key = [&](const std::string& name, const std::function<void(FullKey&)>& change) {
        FullKey changed = key();
        change(changed);
        write_ref_key(dir.file(name), to_ref(changed));
        return dir.file(name);
    };
    write_text(dir.file("good.json"), good.dump());
    const std::string nul_after_key = dir.file("nul.json");
    // A NUL byte and then '}' follow the key, and the error must point at the NUL, byte size + 1.
    write_text(nul_after_key, good.dump() + std::string(1, '\0') + "}");

    const std::string json_error = "pelm_keytool json2nozk: error: ";
    const std::string full_error = "pelm_keytool mcl2nozk: error: ";
    const std::string ref_error = "pelm_keytool alt2mcl: error: ";
    // UINT64_MAX prints as 18446744073709551615. The mcl2nozk and alt2mcl cases share this text,
    // so both readers word the check the same way.
    const std::string b_domain = "proving key, B_query: domain size 18446744073709551615 differs from the " +
                                 std::to_string(variables) + " variables of A_query\n";
    // Worked sizes: shortening C by one gives variables − 1 points. Resizing L to variables points
    // gives one more than the variables − 1 it may hold. The appended B2 entry lands at index
    // variables, just beyond B1. A full key of zero bytes fails at the flag byte of alpha_g1, the
    // first thing read.
    const std::vector<Case> cases = {
        {"JSON key: a directory",
         {"json2nozk", directory, out},
         1,
         "Cannot open input file: " + directory + "\n" + json_error + "cannot open " + directory +
             ": Is a directory\n"},
        {"JSON key: /dev/zero",
         {"json2nozk", "/dev/zero", out},
         1,
         json_error + "[json.exception.parse_error.101] parse error at byte 1: unexpected NUL byte\n"},
        {"JSON key: a NUL byte after it",
         {"json2nozk", nul_after_key, out},
         1,
         json_error + "[json.exception.parse_error.101] parse error at byte " +
             std::to_string(good.dump().size() + 1) + ": unexpected NUL byte\n"},
        {"JSON key: \"C\"[0] off the curve",
         {"json2nozk", json_key("c0.json", [&](json& k) { k["C"][0] = off_curve_g1; }), out},
         1,
         json_error + "proving key JSON, \"C\"[0]: G1 point not on the curve\n"},
        {"JSON key: \"C\"[1] off the curve",
         {"json2nozk", json_key("c1.json", [&](json& k) { k["C"][1] = off_curve_g1; }), out},
         1,
         json_error + "proving key JSON, \"C\"[1]: G1 point not on the curve\n"},
        {"JSON key: a \"B2\" entry where \"B1\" is zero",
         {"json2nozk", json_key("b2_dropped.json", [&](json& k) { k["B2"][dropped] = off_curve_g2; }), out},
         1,
         json_error + "proving key JSON, \"B2\"[" + std::to_string(dropped) +
             "]: G2 point not on the curve\n"},
        {"JSON key: a \"B2\" entry beyond \"B1\"",
         {"json2nozk",
          json_key("b2_beyond.json", [&](json& k) { k["B2"].push_back(g2_json(outside_subgroup)); }), out},
         1,
         json_error + "proving key JSON, \"B2\"[" + std::to_string(variables) +
             "]: G2 point not in the subgroup of order r\n"},
        {"JSON key: \"C\" shorter than \"A\"",
         {"json2nozk", json_key("c_short.json", [&](json& k) { k["C"].erase(k["C"].end() - 1); }), out},
         1,
         json_error + "proving key JSON: \"A\" and \"C\" hold " + std::to_string(variables) + " and " +
             std::to_string(variables - 1) +
             " points, not one per variable of a circuit with one primary input\n"},
        {"JSON key: zero alpha",
         {"json2nozk", json_key("alpha.json", [&](json& k) { k["vk_alfa_1"] = zero_g1; }), out},
         1,
         json_error + "proving key, alpha_g1: the zero point\n"},
        {"JSON key: zero beta",
         {"json2nozk", json_key("beta.json", [&](json& k) { k["vk_beta_2"] = zero_g2; }), out},
         1,
         json_error + "proving key, beta_g2: the zero point\n"},
        {"JSON key: zero delta",
         {"json2nozk", json_key("delta.json", [&](json& k) { k["vk_delta_1"] = zero_g1; }), out},
         1,
         json_error + "proving key, delta_g1: the zero point\n"},
        {"full key: a directory",
         {"mcl2nozk", directory, out},
         1,
         full_error + "cannot open key file " + directory + " for reading: Is a directory\n"},
        {"full key: /dev/zero",
         {"mcl2nozk", "/dev/zero", out},
         1,
         full_error + "proving key, alpha_g1: flag byte 0x00 is neither '0' nor '1'\n"},
        {"full key: B domain size unrelated to A",
         {"mcl2nozk", full_key("b_domain.key", [](FullKey& k) { k.B_query.domain_size_ = UINT64_MAX; }), out},
         1,
         full_error + b_domain},
        {"full key: L longer than the variables beyond the constant one",
         {"mcl2nozk", full_key("l_long.key", [&](FullKey& k) { k.L_query.resize(variables, G1::one()); }),
          out},
         1,
         full_error + "proving key, L_query: " + std::to_string(variables) + " points for the " +
             std::to_string(variables - 1) + " variables of A_query beyond the constant one\n"},
        {"full key: no variable",
         {"mcl2nozk", full_key("no_a.key", [](FullKey& k) { k.A_query.clear(); }), out},
         1,
         full_error + "proving key, A_query: no variable, not even the constant one\n"},
        {"full key: zero alpha",
         {"mcl2nozk", full_key("alpha.key", [](FullKey& k) { k.alpha_g1 = G1::zero(); }), out},
         1,
         full_error + "proving key, alpha_g1: the zero point\n"},
        {"full key: zero beta",
         {"mcl2nozk", full_key("beta.key", [](FullKey& k) { k.beta_g1 = G1::zero(); }), out},
         1,
         full_error + "proving key, beta_g1: the zero point\n"},
        {"full key: zero delta",
         {"mcl2nozk", full_key("delta.key", [](FullKey& k) { k.delta_g2 = G2::zero(); }), out},
         1,
         full_error + "proving key, delta_g2: the zero point\n"},
        {"reference key: a directory",
         {"alt2mcl", directory, out},
         1,
         ref_error + "cannot open key file " + directory + " for reading: Is a directory\n"},
        {"reference key: B domain size unrelated to A",
         {"alt2mcl", ref_key("ref_b_domain.key", [](FullKey& k) { k.B_query.domain_size_ = UINT64_MAX; }),
          out},
         1,
         ref_error + b_domain},
        {"reference key: zero delta",
         {"alt2mcl", ref_key("ref_delta.key", [](FullKey& k) { k.delta_g1 = G1::zero(); }), out},
         1,
         ref_error + "proving key, delta_g1: the zero point\n"},
    };
    expect_cases(dir, cases);

    // With every damaged case done, the good JSON key converts to the same output path with status
    // 0, so the failures above come from their inputs.
    const ProgramRun converted = run_keytool(dir, {"json2nozk", dir.file("good.json"), out});
    EXPECT_EQ(converted.status, 0) << converted.errors;
}

TEST_F(DamagedInput, NozkKeyValidationChecksSizesAndHead) {
    // validate_proving_key throws runtime_error with the bare message, without the program prefix
    // or trailing newline that the keytool output has.
    const NozkKey good(key());
    EXPECT_NO_THROW(ethsnarks::validate_proving_key(good));
    const struct {
        const char* name;
        std::function<void(NozkKey&)> change;
        std::string message;
    } cases[] = {
        {"B domain", [](NozkKey& k) { k.B_query.domain_size_ += 1; },
         "proving key, B_query: domain size " + std::to_string(key().A_query.size() + 1) +
             " differs from the " + std::to_string(key().A_query.size()) + " variables of A_query"},
        {"A indices", [](NozkKey& k) { k.A_query.indices.pop_back(); },
         "proving key, A_query: " + std::to_string(good.A_query.values.size()) + " values for " +
             std::to_string(good.A_query.values.size() - 1) + " indices"},
        {"zero beta", [](NozkKey& k) { k.beta_g2 = G2::zero(); }, "proving key, beta_g2: the zero point"},
    };
    for (const auto& c : cases) {
        // Each case damages its own copy of good. Worked: the B domain grows to A_query.size() +
        // 1, and dropping one A index leaves one more value than indices.
        NozkKey changed = good;
        c.change(changed);
        try {
            ethsnarks::validate_proving_key(changed);
            // Reached only if validation accepts the damaged key; any other exception type escapes
            // the try and fails the test.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
    }
}

// Builds a key with two input terms and a zero value at index 1, which is accepted. Swapping the
// indices to {1, 0} must then be rejected with the exact message.
TEST(VerificationKeyValidation, InputTermsMustCoverEveryInputInOrder) {
    VerificationKey vk;
    vk.alpha_g1 = G1::one();
    vk.beta_g2 = G2::one();
    vk.gamma_g2 = G2::one();
    vk.delta_g2 = G2::one();
    vk.gamma_ABC_g1.constant_term = G1::one();
    vk.gamma_ABC_g1.input_terms.domain_size_ = 2;
    vk.gamma_ABC_g1.input_terms.indices = {0, 1};
    vk.gamma_ABC_g1.input_terms.values = {G1::one(), G1::zero()};
    EXPECT_NO_THROW(ethsnarks::validate_verification_key(vk));
    vk.gamma_ABC_g1.input_terms.indices = {1, 0};
    try {
        ethsnarks::validate_verification_key(vk);
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "verification key, gamma_ABC_g1: 2 input terms at 2 positions do not cover the 2 inputs in "
                  "order");
    }
}

}  // namespace
