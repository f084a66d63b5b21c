/*
 * Checks how Poseidon instance gadgets borrow the constraint layout of a per-type template, the
 * master. template_text rewrites an instance's constraints in template numbering, and sha256_hex
 * hashes that text so it can be compared with the digest from the Python model. term_count totals
 * the linear-combination terms over a range of constraints. The typed tests cover two instances on
 * one board, the refusal of a wrong input count before the board changes, and the master laid out
 * on its own. The last tests check which types share templates or parameter sets, and that swapAB
 * on a shared template takes effect once for all of its instances.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "ethsnarks/src/hash/sha256.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint_light_instance.hpp"
#include "tests/gadgetlib/field_text.hpp"
#include "tests/poseidon/poseidon_test_support.hpp"

namespace {

using namespace poseidon_test;

using Instance = libsnark::r1cs_constraint_light_instance<FieldT>;

template <typename Type>
class PoseidonLayoutTest : public ::testing::Test {};
TYPED_TEST_SUITE(PoseidonLayoutTest, AllTypes);

// The instance's constraints as text, with every index mapped back to template numbering by the layout
// the keys depend on: 0 the constant one, input k → k + 1, own variable first_var + i → nInputs + 1 + i.
template <typename Type>
std::string template_text(const ProtoboardT& pb, const typename Type::Gadget& gadget,
                          size_t first_constraint) {
    // Inverse of translate. An input is found by searching the instance's inputs, and an own
    // variable by its offset from first_var. For example, with two inputs, first_var maps to 3.
    const auto to_template = [&](uint32_t index) -> uint32_t {
        if (index == 0) {
            return 0;
        }
        for (size_t k = 0; k < Type::inputs; ++k) {
            if (gadget.inputs[k].index == index) {
                return static_cast<uint32_t>(k + 1);
            }
        }
        if (index >= gadget.first_var && index < gadget.first_var + Type::own) {
            return index - gadget.first_var + Type::inputs + 1;
        }
        // Any other index would make the text meaningless, so the test is failed and a sentinel
        // value is written in its place.
        ADD_FAILURE() << "index " << index << " lies outside the instance";
        return UINT32_MAX;
    };
    // Coefficients are stored as indices into the shared ConstantStorage table and are printed as
    // their decimal values.
    const auto& table = libsnark::ConstantStorage<FieldT>::getInstance();
    std::string text;
    for (size_t i = first_constraint; i < first_constraint + Type::own; ++i) {
        const auto& constraint = *pb.constraint_system.constraints[i];
        for (const auto& side : {constraint.getA(), constraint.getB(), constraint.getC()}) {
            for (size_t j = 0; j < side.size(); ++j) {
                // One line per side, with terms written as template_index:coefficient and
                // separated by commas. The text and its hash therefore depend on the order of the
                // terms as well as on their content.
                text += (j == 0 ? "" : ",") + std::to_string(to_template(side[j].index)) + ":" +
                        pelm_test::dec(table[side[j].coeff_index]);
            }
            text += "\n";
        }
    }
    return text;
}

std::string sha256_hex(const std::string& text) {
    unsigned char digest[32];
    ethsnarks::SHA256(text.data(), text.size(), digest);
    std::string hex;
    for (const unsigned char byte : digest) {
        char pair[3];
        // Two lowercase hex digits per byte. The three-byte buffer leaves room for the terminating
        // null.
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

// Totals the terms of A, B and C over constraints [first, first + count).
size_t term_count(const ProtoboardT& pb, size_t first, size_t count) {
    size_t terms = 0;
    for (size_t i = first; i < first + count; ++i) {
        const auto& constraint = *pb.constraint_system.constraints[i];
        terms += constraint.getA().size() + constraint.getB().size() + constraint.getC().size();
    }
    return terms;
}

// Counts, translation and the exact constraint layout of two instances placed on one protoboard after
// some unrelated variables, against the Python model of the template circuit.
TYPED_TEST(PoseidonLayoutTest, TwoInstancesBorrowTheTemplateLayout) {
    using Gadget = typename TypeParam::Gadget;
    const poseidon_cases::Layout& golden = layout_of<TypeParam>();
    ASSERT_EQ(golden.constraints, TypeParam::own);
    ASSERT_EQ(golden.template_variables, TypeParam::inputs + TypeParam::own);

    ProtoboardT pb;
    // Three unrelated variables come first, so the instances' indices differ from the template's
    // and only a correct translation can reproduce the golden text.
    allocate_inputs(pb, 3);
    const VariableArrayT inputs_a = allocate_inputs(pb, TypeParam::inputs);
    const size_t before_a = pb.num_variables();
    Gadget a(pb, inputs_a, "a");
    a.generate_r1cs_constraints();
    const VariableArrayT inputs_b = allocate_inputs(pb, TypeParam::inputs);
    const size_t before_b = pb.num_variables();
    Gadget b(pb, inputs_b, "b");
    b.generate_r1cs_constraints();

    // The master's output is the last template variable; later instances allocate nothing there.
    EXPECT_EQ(Gadget::get_master()->outputs[0].index, golden.template_variables);
    EXPECT_EQ(a.master, b.master);

    // Each instance allocates exactly own variables after its inputs.
    EXPECT_EQ(pb.num_variables(), before_b + TypeParam::own);
    ASSERT_EQ(pb.constraint_system.constraints.size(), 2 * TypeParam::own);
    for (const Gadget* gadget : {&a, &b}) {
        const size_t before = gadget == &a ? before_a : before_b;
        // Variable 0 is the constant one, so the first own variable is one past the count before
        // the gadget. For example, with three extra variables and one input, a.first_var is 5.
        EXPECT_EQ(gadget->first_var, before + 1);
        EXPECT_EQ(gadget->result().index, before + TypeParam::own);
        EXPECT_EQ(gadget->translate(0), 0u);
        for (uint32_t k = 1; k <= TypeParam::inputs; ++k) {
            EXPECT_EQ(gadget->translate(k), gadget->inputs[k - 1].index);
        }
        EXPECT_EQ(gadget->translate(TypeParam::inputs + 1), gadget->first_var);
        EXPECT_EQ(gadget->translate(golden.template_variables), gadget->result().index);
    }
    // b's inputs sit between a's result and b's own variables, which gives the gap of inputs + 1.
    EXPECT_EQ(b.first_var, a.result().index + TypeParam::inputs + 1);

    for (size_t i = 0; i < TypeParam::own; ++i) {
        // Each constraint must be a light instance whose master is shared by both gadgets and
        // whose translator is its own gadget.
        const auto* from_a = dynamic_cast<const Instance*>(pb.constraint_system.constraints[i].get());
        const auto* from_b =
            dynamic_cast<const Instance*>(pb.constraint_system.constraints[TypeParam::own + i].get());
        ASSERT_NE(from_a, nullptr);
        ASSERT_NE(from_b, nullptr);
        EXPECT_EQ(from_a->master, from_b->master);
        EXPECT_EQ(from_a->translator, &a);
        EXPECT_EQ(from_b->translator, &b);
    }

    EXPECT_EQ(term_count(pb, 0, TypeParam::own), golden.terms);
    // Both instances must print the same template text, and its digest must equal the model's.
    EXPECT_EQ(sha256_hex(template_text<TypeParam>(pb, a, 0)), golden.sha256);
    EXPECT_EQ(sha256_hex(template_text<TypeParam>(pb, b, TypeParam::own)), golden.sha256);
}

TYPED_TEST(PoseidonLayoutTest, WrongInputCountIsRefusedBeforeAnythingIsAdded) {
    using Gadget = typename TypeParam::Gadget;
    // Tries zero inputs, one fewer than required and one more. For a one-input type the first two
    // counts are the same.
    for (const size_t count : {size_t(0), size_t(TypeParam::inputs - 1), size_t(TypeParam::inputs + 1)}) {
        ProtoboardT pb;
        const VariableArrayT inputs = allocate_inputs(pb, count);
        try {
            Gadget gadget(pb, inputs, "");
            ADD_FAILURE() << count << " inputs were accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "Poseidon: expected " + std::to_string(TypeParam::inputs) +
                                                 " inputs, got " + std::to_string(count));
        }
        // Only the allocated inputs remain and no constraint was added.
        EXPECT_EQ(pb.num_variables(), count);
        EXPECT_TRUE(pb.constraint_system.constraints.empty());
    }
}

// The master gadget alone on a board of its own lays out exactly the template's variables and
// constraints, and refuses a wrong input count before allocating anything.
TYPED_TEST(PoseidonLayoutTest, MasterLaysOutTheTemplateOnAnyBoard) {
    using MasterT = typename TypeParam::Gadget::MasterT;
    const poseidon_cases::Layout& golden = layout_of<TypeParam>();
    ProtoboardT pb;
    const VariableArrayT too_many = allocate_inputs(pb, TypeParam::inputs + 1);
    // The master checks its input count as well, leaving the board with only the allocated inputs.
    EXPECT_THROW(MasterT(pb, too_many, ""), std::invalid_argument);
    EXPECT_EQ(pb.num_variables(), TypeParam::inputs + 1);

    ProtoboardT board;
    const MasterT master(board, allocate_inputs(board, TypeParam::inputs), "");
    // On a board that holds only its inputs, the master's variables match the template's exactly,
    // with its output as the last of them.
    EXPECT_EQ(board.num_variables(), golden.template_variables);
    EXPECT_EQ(master.outputs[0].index, golden.template_variables);
    EXPECT_EQ(master.partial_rounds.size(), TypeParam::partial_rounds);
    master.generate_r1cs_constraints();
    EXPECT_EQ(board.constraint_system.constraints.size(), golden.constraints);
    EXPECT_EQ(term_count(board, 0, golden.constraints), golden.terms);
}

TEST(PoseidonTemplates, WidthFiveTypesHaveTheirOwnTemplatesOverOneParameterSet) {
    const auto* one_input = Width5OneInput::Gadget::get_master();
    const auto* four_inputs = Width5FourInputs::Gadget::get_master();
    // 248 and 251 are one and four inputs plus 247 own variables each, with the output as the last
    // template variable.
    EXPECT_EQ(one_input->outputs[0].index, 248u);
    EXPECT_EQ(four_inputs->outputs[0].index, 251u);
    // Both width-5 types read the same constants object, the one poseidon_params returns for these
    // arguments, while width 6 reads a different one.
    EXPECT_EQ(&one_input->constants, &four_inputs->constants);
    EXPECT_EQ(&one_input->constants, (&ethsnarks::poseidon_params<5, 6, 52>()));
    EXPECT_NE(&Width6::Gadget::get_master()->constants, &one_input->constants);
}

// A type of its own (width 5, two inputs), so that exchanging A and B of its template touches no other
// test's circuits.
using SwapType = InstanceType<5, 52, 2>;

TEST(PoseidonSwapAB, ExchangesOnceForEveryInstanceOfTheType) {
    ProtoboardT pb;
    // Two instances of the same type share one template. Constraints 0 to own - 1 belong to a, and
    // the next own constraints belong to b.
    SwapType::Gadget a(pb, allocate_inputs(pb, 2), "");
    a.generate_r1cs_constraints();
    SwapType::Gadget b(pb, allocate_inputs(pb, 2), "");
    b.generate_r1cs_constraints();
    // Input values are set after the constraints are generated, and the witness step then computes
    // everything else.
    pb.val(a.inputs[0]) = FieldT(3);
    pb.val(b.inputs[1]) = FieldT(5);
    a.generate_r1cs_witness();
    b.generate_r1cs_witness();
    ASSERT_TRUE(satisfied(pb));

    const auto& constraints = pb.constraint_system.constraints;
    // Constraint 2 of each instance is (x, x4, x5): its two sides differ.
    const auto a_before = constraints[2]->getA();
    const auto b_before = constraints[2]->getB();
    const auto other_a_before = constraints[SwapType::own + 2]->getA();
    const auto other_b_before = constraints[SwapType::own + 2]->getB();
    // The two sides must evaluate to different values, otherwise a swap would not show up in
    // evaluateA.
    const FieldT value_a = constraints[2]->evaluateA(pb.values);
    const FieldT value_b = constraints[2]->evaluateB(pb.values);
    ASSERT_NE(value_a, value_b);

    const auto same_terms = [](const libsnark::linear_combination_light& x,
                               const libsnark::linear_combination_light& y) {
        if (x.size() != y.size()) {
            return false;
        }
        for (size_t i = 0; i < x.size(); ++i) {
            if (x[i].index != y[i].index || x[i].coeff_index != y[i].coeff_index) {
                return false;
            }
        }
        return true;
    };
    // swapAB is called first through a's constraint 0 and then through b's. After each call, A and
    // B stay exchanged once in both instances, so the second call must not swap them back.
    for (int call = 0; call < 2; ++call) {
        constraints[call * SwapType::own]->swapAB();
        EXPECT_TRUE(same_terms(constraints[2]->getA(), b_before));
        EXPECT_TRUE(same_terms(constraints[2]->getB(), a_before));
        EXPECT_TRUE(same_terms(constraints[SwapType::own + 2]->getA(), other_b_before));
        EXPECT_TRUE(same_terms(constraints[SwapType::own + 2]->getB(), other_a_before));
        EXPECT_EQ(constraints[2]->evaluateA(pb.values), value_b);
        // A product constraint still holds with its factors exchanged, so the witness stays valid.
        EXPECT_TRUE(satisfied(pb));
    }
}

}  // namespace
