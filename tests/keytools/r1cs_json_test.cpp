/*
 * Checks the JSON export of a constraint system and its witness against golden files and literal
 * strings, and checks bigintToString in several bases. The golden circuit must keep the variables,
 * values and constraints of the script that produced the golden files, so a change on either side
 * must be matched on the other.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/export/bigint_to_string.hpp"
#include "ethsnarks/src/export/r1cs_json.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "tests/keytools/keytools_test_support.hpp"

namespace {

using ethsnarks::FieldT;
using ethsnarks::ProtoboardT;
using keytools_test::read_text;
using keytools_test::TempDir;
using libsnark::linear_combination;
using libsnark::pb_variable;

// The golden directory is fixed at build time through PELM_KEYTOOLS_GOLDEN_DIR.
std::string golden(const std::string& name) {
    return read_text(std::string(PELM_KEYTOOLS_GOLDEN_DIR) + "/" + name);
}

// The circuit of tools/gen_keytools_cases.py.
void build_golden_circuit(ProtoboardT& pb) {
    pb_variable<FieldT> x1, x2, x3, x4;
    x1.allocate(pb);
    x2.allocate(pb);
    x3.allocate(pb);
    x4.allocate(pb);
    // Only x1, the first variable allocated, is a primary input.
    pb.set_input_sizes(1);
    pb.val(x1) = FieldT(3);
    pb.val(x2) = -FieldT(2);
    // x3 = 3 * -2 = -6 and x4 = -6 + 21 - 1 = 14, which satisfy all three constraints that the
    // test checks.
    pb.val(x3) = pb.val(x1) * pb.val(x2);
    pb.val(x4) = pb.val(x3) + FieldT(7) * pb.val(x1) - FieldT::one();

    pb.constraint_system.add_constraint({x1, x2, x3});
    linear_combination<FieldT> sum;
    sum.add_term(x3, 1);
    sum.add_term(x1, 7);
    // Variable 0 is the constant one, so this term subtracts 1, matching the FieldT::one() in x4's
    // value.
    sum.add_term(libsnark::variable<FieldT>(0), -1);
    pb.constraint_system.add_constraint({sum, linear_combination<FieldT>(1L), x4});
    // An empty A and an empty C give 0 * x1 = 0, which holds for any x1 and shows how empty
    // combinations are written.
    pb.constraint_system.add_constraint({linear_combination<FieldT>(), x1, linear_combination<FieldT>()});
}

TEST(CircuitJson, ConstraintSystemAndWitnessMatchTheGoldenFiles) {
    TempDir dir;
    ProtoboardT pb;
    build_golden_circuit(pb);
    ASSERT_TRUE(pb.constraint_system.is_satisfied(pb.values));

    EXPECT_TRUE(ethsnarks::r1cs2json(pb, dir.file("r1cs.json")));
    EXPECT_TRUE(ethsnarks::witness2json(pb, dir.file("witness.json")));
    EXPECT_EQ(read_text(dir.file("r1cs.json")), golden("r1cs.json"));
    EXPECT_EQ(read_text(dir.file("witness.json")), golden("witness.json"));
}

// With nothing allocated, variable 0 (the constant one) still counts in nVars and is the witness's
// only entry.
TEST(CircuitJson, EmptyProtoboardWritesEmptyListsAndTheConstantOne) {
    TempDir dir;
    ProtoboardT pb;
    ethsnarks::r1cs2json(pb, dir.file("r1cs.json"));
    ethsnarks::witness2json(pb, dir.file("witness.json"));
    EXPECT_EQ(read_text(dir.file("r1cs.json")),
              "{\n \"nPubInputs\": 0,\n \"nOutputs\": 0,\n \"nVars\": 1,\n \"nConstraints\": 0,\n"
              " \"constraints\": [\n ]\n}");
    EXPECT_EQ(read_text(dir.file("witness.json")), "[\n \"1\"\n]");
}

TEST(CircuitJson, UnwritableOutputIsAnError) {
    TempDir dir;
    ProtoboardT pb;
    const std::string path = dir.file("missing_dir/r1cs.json");
    EXPECT_THROW(ethsnarks::r1cs2json(pb, path), std::runtime_error);
    EXPECT_THROW(ethsnarks::witness2json(pb, path), std::runtime_error);
}

// r_minus_1 spans 254 bits, so its digits come from more than one limb. Base 1 has no digit set
// and must throw.
TEST(CircuitJson, BigintDigitsInSeveralBases) {
    const libff::bigint<4> r_minus_1(
        "21888242871839275222246405745257275088548364400416034343698204186575808495616");
    const struct {
        libff::bigint<4> value;
        unsigned base;
        const char* digits;
    } cases[] = {
        {libff::bigint<4>(0UL), 10, "0"},
        {libff::bigint<4>(255UL), 16, "ff"},
        {libff::bigint<4>(5UL), 2, "101"},
        {r_minus_1, 10, "21888242871839275222246405745257275088548364400416034343698204186575808495616"},
        {r_minus_1, 16, "30644e72e131a029b85045b68181585d2833e84879b9709143e1f593f0000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ethsnarks::bigintToString(c.value, c.base), c.digits) << c.digits;
    }
    EXPECT_THROW(ethsnarks::bigintToString(r_minus_1, 1), std::invalid_argument);
}

}  // namespace
