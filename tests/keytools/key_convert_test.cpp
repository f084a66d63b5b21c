/*
 * Checks that Groth16 proving keys convert correctly between the reference alt_bn128 types and the
 * mcl_bn128 types, both through in-process conversion functions and by running pelm_keytool as a
 * separate process. The GeneratedKeyTest cases share one key generated per suite. They write it in
 * the reference file layout or as JSON, run alt2mcl, mcl2nozk or json2nozk on it, and compare the
 * loaded result point by point with the original. Damaged or malformed inputs must end in a
 * non-zero status or an exception and leave no output file.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/export/bigint_to_string.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/json_proving_key.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_convert.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_file.hpp"
#include "libff/algebra/scalar_multiplication/scalar_mul.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_generator.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_stream.hpp"
#include "tests/groth16/synthetic_circuit.hpp"
#include "tests/keytools/keytools_test_support.hpp"

namespace {

using namespace keytools_test;
using json = nlohmann::json;

using KeyConvert = GeneratedKeyTest;

// Gives the decimal digits of a reference field element, so it can be compared with mcl's
// getStr(10) of the same coordinate.
std::string dec(const libff::alt_bn128_Fq& x) {
    return ethsnarks::bigintToString(x.as_bigint(), 10);
}

// Compares the raw Jacobian coordinates, not only point equality: a conversion that rescaled Z
// would still pass the == checks but fail the coordinate checks wherever the reference Z is not
// one.
TEST_F(KeyConvert, PointsKeepTheirJacobianCoordinates) {
    // k = 0 yields the point at infinity and k = 1 the generator itself; the larger values give
    // points reached through long addition chains.
    for (const unsigned long k : {0UL, 1UL, 2UL, 12345UL, 0xfffffffffffffffUL}) {
        const libff::bigint<4> scalar(k);
        const libff::alt_bn128_G1 ref1 = libff::scalar_mul(libff::alt_bn128_G1::one(), scalar);
        const G1 ours1 = ethsnarks::G1T_alt2mcl(ref1);
        // The converted point must also equal the same multiple computed natively in mcl, so the
        // copied digits describe the right point.
        EXPECT_TRUE(ours1 == libff::scalar_mul(G1::one(), scalar)) << k;
        EXPECT_EQ(ours1.pt.x.getStr(10), dec(ref1.X)) << k;
        EXPECT_EQ(ours1.pt.y.getStr(10), dec(ref1.Y)) << k;
        EXPECT_EQ(ours1.pt.z.getStr(10), dec(ref1.Z)) << k;

        const libff::alt_bn128_G2 ref2 = libff::scalar_mul(libff::alt_bn128_G2::one(), scalar);
        const G2 ours2 = ethsnarks::G2T_alt2mcl(ref2);
        EXPECT_TRUE(ours2 == libff::scalar_mul(G2::one(), scalar)) << k;
        EXPECT_EQ(ours2.pt.x.c0.getStr(10), dec(ref2.X.c0)) << k;
        EXPECT_EQ(ours2.pt.x.c1.getStr(10), dec(ref2.X.c1)) << k;
        EXPECT_EQ(ours2.pt.z.c0.getStr(10), dec(ref2.Z.c0)) << k;
        EXPECT_EQ(ours2.pt.z.c1.getStr(10), dec(ref2.Z.c1)) << k;
    }
}

// Our key is rewritten in reference types and the reference file layout, alt2mcl must restore the
// full key exactly, and mcl2nozk must give the same key as building NozkKey directly from it.
TEST_F(KeyConvert, ProgramTurnsAReferenceKeyIntoOurFullAndNozkKeys) {
    TempDir dir;
    write_ref_key(dir.file("ref.key"), to_ref(key()));

    const ProgramRun to_full = run_keytool(dir, {"alt2mcl", dir.file("ref.key"), dir.file("full.key")});
    ASSERT_EQ(to_full.status, 0) << to_full.errors;
    const FullKey full = ethsnarks::loadFromFile<FullKey>(dir.file("full.key"));
    EXPECT_TRUE(full.alpha_g1 == key().alpha_g1);
    EXPECT_TRUE(full.beta_g2 == key().beta_g2);
    expect_same_points(full.A_query, key().A_query, "A_query");
    // B_query is sparse, so its domain size, indices and values are compared separately, and each
    // value's G2 and G1 parts are checked on their own.
    EXPECT_EQ(full.B_query.domain_size(), key().B_query.domain_size());
    EXPECT_EQ(full.B_query.indices, key().B_query.indices);
    ASSERT_EQ(full.B_query.values.size(), key().B_query.values.size());
    for (size_t i = 0; i < full.B_query.values.size(); ++i) {
        EXPECT_TRUE(full.B_query.values[i].g2_part == key().B_query.values[i].g2_part) << i;
        EXPECT_TRUE(full.B_query.values[i].g1_part == key().B_query.values[i].g1_part) << i;
    }

    // mcl2nozk reads the full.key written by the previous run, so the two runs must happen in this
    // order.
    const ProgramRun to_nozk = run_keytool(dir, {"mcl2nozk", dir.file("full.key"), dir.file("nozk.key")});
    ASSERT_EQ(to_nozk.status, 0) << to_nozk.errors;
    expect_same_key(ethsnarks::load_proving_key(dir.file("nozk.key").c_str()), NozkKey(key()));
}

// Every damaged input ends the program with a non-zero status and a message naming the fault, and
// leaves no output file behind.
TEST_F(KeyConvert, DamagedInputsFailWithAClearMessage) {
    // The valid files' texts are cut or extended to make damaged variants.
    TempDir dir;
    const RefKey ref = to_ref(key());
    write_ref_key(dir.file("ref.key"), ref);
    ethsnarks::writeToFile(dir.file("full.key"), key());
    const std::string ref_text = read_text(dir.file("ref.key"));
    const std::string full_text = read_text(dir.file("full.key"));
    // Variants: half of the reference key, only its first 100 bytes (the expected message shows
    // the cut falls in beta_g1), the full key missing its last byte (which falls in L_query), the
    // reference key with an extra trailing digit, and a JSON object that ends after the first A
    // entry.
    write_text(dir.file("ref_truncated.key"), ref_text.substr(0, ref_text.size() / 2));
    write_text(dir.file("ref_cut_in_head.key"), ref_text.substr(0, 100));
    write_text(dir.file("full_truncated.key"), full_text.substr(0, full_text.size() - 1));
    write_text(dir.file("ref_trailing.key"), ref_text + "0");
    write_text(dir.file("key_truncated.json"), "{\"A\": [[\"1\", \"2\", \"1\"]");

    // The affine point (1, 3) is off the curve: y squared is 9 but x cubed plus 3 is 4. It is
    // placed in alpha_g1, the first field read.
    RefKey off_curve = ref;
    off_curve.alpha_g1 =
        libff::alt_bn128_G1(libff::alt_bn128_Fq(1), libff::alt_bn128_Fq(3), libff::alt_bn128_Fq::one());
    write_ref_key(dir.file("ref_off_curve.key"), off_curve);
    RefKey outside_subgroup = ref;
    // The twist point must be well formed yet non-zero after multiplying by r, so only the
    // subgroup check can reject it; it replaces the G2 part of B_query value 1, which the expected
    // message names.
    const G2 twisted = twist_point_outside_subgroup();
    ASSERT_TRUE(twisted.is_well_formed());
    ASSERT_FALSE(libff::scalar_mul(twisted, libff::mcl_bn128_modulus_r).is_zero());
    outside_subgroup.B_query.values[1].g2_part = to_ref(twisted);
    write_ref_key(dir.file("ref_outside_subgroup.key"), outside_subgroup);

    // Each case pairs a command and input with a fragment of the expected message, matched as a
    // substring. Feeding ref.key to mcl2nozk checks that a file in reference layout is not read as
    // our full key.
    const struct {
        const char* command;
        const char* input;
        const char* message;
    } cases[] = {
        {"alt2mcl", "ref_truncated.key", "reference-curve proving key, "},
        {"alt2mcl", "ref_cut_in_head.key", "reference-curve proving key, beta_g1"},
        {"alt2mcl", "ref_trailing.key", "holds bytes after the key"},
        {"alt2mcl", "ref_off_curve.key", "alpha_g1: G1 point not on the curve"},
        {"alt2mcl", "ref_outside_subgroup.key",
         "B_query G2 part point 1: G2 point not in the subgroup of order r"},
        {"alt2mcl", "missing.key", "cannot open key file"},
        {"mcl2nozk", "full_truncated.key", "proving key, L_query"},
        {"mcl2nozk", "ref.key", "proving key, "},
        {"json2nozk", "key_truncated.json", "parse error"},
        {"json2nozk", "missing.json", "Cannot open input file: "},
    };
    for (const auto& c : cases) {
        // Every case reuses the same output path, so a file left behind by one case would also
        // fail the existence check of the next.
        const std::string out = dir.file("out.key");
        const ProgramRun run = run_keytool(dir, {c.command, dir.file(c.input), out});
        EXPECT_NE(run.status, 0) << c.command << " " << c.input;
        // Each error message must start with the program name, the command and "error: ".
        EXPECT_NE(run.errors.find(std::string("pelm_keytool ") + c.command + ": error: "), std::string::npos)
            << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.input << ": " << run.errors;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.input;
    }

    // Here the failure comes from the output path rather than the input, so only the generic
    // "error: " text is required.
    const ProgramRun missing_output_dir =
        run_keytool(dir, {"alt2mcl", dir.file("ref.key"), dir.file("no_such_dir/out.key")});
    EXPECT_NE(missing_output_dir.status, 0);
    EXPECT_NE(missing_output_dir.errors.find("error: "), std::string::npos) << missing_output_dir.errors;

    // A wrong argument count and an unknown command both give status 1. The other failures need
    // only a non-zero status.
    const ProgramRun wrong_usage = run_keytool(dir, {"alt2mcl", dir.file("ref.key")});
    EXPECT_EQ(wrong_usage.status, 1);
    EXPECT_NE(wrong_usage.errors.find("Usage: pelm_keytool alt2mcl <in> <out>"), std::string::npos);
    EXPECT_EQ(run_keytool(dir, {"no-such-command"}).status, 1);
}

// key_json lists B1 and B2 densely, with a zero point for each variable that B_query lacks. The
// size check confirms at least one such gap, so rebuilding the sparse indices from the dense lists
// is exercised.
TEST_F(KeyConvert, ProgramTurnsAJsonKeyIntoTheNozkKey) {
    TempDir dir;
    const json doc = key_json(key());
    ASSERT_GT(doc["B1"].size(), key().B_query.indices.size());
    write_text(dir.file("key.json"), doc.dump());
    const ProgramRun run = run_keytool(dir, {"json2nozk", dir.file("key.json"), dir.file("nozk.key")});
    ASSERT_EQ(run.status, 0) << run.errors;
    expect_same_key(ethsnarks::load_proving_key(dir.file("nozk.key").c_str()), NozkKey(key()));
}

TEST_F(KeyConvert, JsonKeyEdgeCases) {
    TempDir dir;
    json doc = key_json(key());
    // A circuit whose only variable is its primary input: "C" holds just the two unused points, so the
    // L query is empty; no "hExps": an empty H query.
    for (const char* list : {"A", "B1", "B2"}) {
        // Keeps the first two entries of each list, which gives the domain size of 2 checked at
        // the end.
        doc[list].erase(doc[list].begin() + 2, doc[list].end());
    }
    doc["C"] = json::array({g1_json(G1::one()), g1_json(G1::one())});
    doc.erase("hExps");
    write_text(dir.file("key.json"), doc.dump());
    // Calls the converter in-process rather than through the program.
    ASSERT_TRUE(ethsnarks::pk_bellman2ethsnarks(dir.file("key.json"), dir.file("nozk.key")));
    const NozkKey pk = ethsnarks::load_proving_key(dir.file("nozk.key").c_str());
    EXPECT_TRUE(pk.L_query.empty());
    EXPECT_TRUE(pk.H_query.empty());
    EXPECT_EQ(pk.B_query.domain_size(), 2u);
}

TEST_F(KeyConvert, MalformedJsonKeysAreRefused) {
    TempDir dir;
    const json good = key_json(key());
    // Each malformed document must throw std::invalid_argument and leave no nozk.key behind.
    const auto refused = [&](json key) {
        write_text(dir.file("key.json"), key.dump());
        EXPECT_THROW(ethsnarks::pk_bellman2ethsnarks(dir.file("key.json"), dir.file("nozk.key")),
                     std::invalid_argument);
        EXPECT_FALSE(std::filesystem::exists(dir.file("nozk.key")));
    };
    json key = good;
    // In order: a G1 point with two coordinates, a G2 coordinate pair with three elements, B2 one
    // entry shorter than B1, B1 and B2 both one entry longer than A, and hExps as an object
    // instead of an array.
    key["A"][0] = json::array({"1", "2"});
    refused(key);
    key = good;
    key["vk_beta_2"][1] = json::array({"1", "2", "3"});
    refused(key);
    key = good;
    key["B2"].erase(key["B2"].size() - 1);
    refused(key);
    key = good;
    key["B1"].push_back(g1_json(G1::one()));
    key["B2"].push_back(g2_json(G2::one()));
    refused(key);
    key = good;
    key["hExps"] = json::object();
    refused(key);

    // A missing field is reported as nlohmann's out_of_range from looking up the absent key, not
    // as invalid_argument.
    key = good;
    key.erase("vk_delta_1");
    write_text(dir.file("key.json"), key.dump());
    EXPECT_THROW(ethsnarks::pk_bellman2ethsnarks(dir.file("key.json"), dir.file("nozk.key")),
                 json::out_of_range);
}

// parse_Fq reads a 0x prefix as hex and a leading 0 as octal (017 is 15), and it reduces values
// modulo q, so q itself reads as zero. Empty, non-numeric and negative strings throw, and so does
// the 65-digit hex string.
TEST(ParseFq, ReadsLikeTheScalarReaderModuloQ) {
    const std::string q = "21888242871839275222246405745257275088696311157297823662689037894645226208583";
    EXPECT_EQ(ethsnarks::parse_Fq("0x10"), libff::mcl_bn128_Fq(16));
    EXPECT_EQ(ethsnarks::parse_Fq(q), libff::mcl_bn128_Fq(0));
    EXPECT_EQ(ethsnarks::parse_Fq("017"), libff::mcl_bn128_Fq(15));
    for (const char* bad : {"", "x", "-1",
                            "0x1"
                            "0000000000000000000000000000000000000000000000000000000000000000"}) {
        EXPECT_THROW(ethsnarks::parse_Fq(bad), std::invalid_argument) << bad;
    }
}

}  // namespace
