/*
 * Tests protoboard bookkeeping. values[0] is the constant one, and variables get indices from 1
 * upward, all counted as auxiliary until set_input_sizes moves some to primary. Misuse such as an
 * out-of-range index or a size mismatch aborts through assertions, checked with death tests. With
 * use_thread_values set, val and lc evaluation use the static per-thread Board::thread_values
 * instead of the board's own vectors. The pb_variable_array tests cover little-endian bit filling
 * and packing, and show that non-bit values raise WitnessError.
 */
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "libff/common/utils.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"
#include "libsnark/gadgetlib1/witness_error.hpp"
#include "tests/gadgetlib/field_text.hpp"

namespace {

using pelm_test::dec;
using pelm_test::FieldT;
using Board = libsnark::protoboard<FieldT>;
using PbVar = libsnark::pb_variable<FieldT>;
using PbArray = libsnark::pb_variable_array<FieldT>;

TEST(Protoboard, AllocatesInOrderAndSplitsInputs) {
    Board pb;
    EXPECT_EQ(pb.num_variables(), 0u);
    // The only value before any allocation is the constant, which num_variables does not count.
    ASSERT_EQ(pb.values.size(), 1u);
    EXPECT_EQ(pb.values[0], FieldT::one());
    EXPECT_EQ(pb.val(PbVar(0)), FieldT::one());

    EXPECT_EQ(pb.allocate_var_index(), 1u);
    EXPECT_EQ(pb.allocate_var_index(), 2u);
    EXPECT_EQ(pb.allocate_var_index(), 3u);
    EXPECT_EQ(pb.values.size(), 4u);
    // Every allocated variable counts as auxiliary until set_input_sizes moves the first ones to
    // primary.
    EXPECT_EQ(pb.constraint_system.auxiliary_input_size, 3u);
    pb.set_input_sizes(1);
    EXPECT_EQ(pb.constraint_system.primary_input_size, 1u);
    EXPECT_EQ(pb.constraint_system.auxiliary_input_size, 2u);

    PbArray array;
    array.allocate(pb, 2);
    EXPECT_EQ(array[0].index, 4u);
    EXPECT_EQ(array[1].index, 5u);
    // The three new indices 6, 7, 8 follow 5, so num_variables reaches 8.
    array.allocate(pb, 3);  // every entry is replaced by a fresh variable
    EXPECT_EQ(array[0].index, 6u);
    EXPECT_EQ(array[2].index, 8u);
    EXPECT_EQ(pb.num_variables(), 8u);
}

TEST(ProtoboardDeathTest, MisuseByCircuitCodeEndsTheProcess) {
    // This style re-executes the test binary up to each death statement instead of forking the
    // current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Board pb;
    // With no variables, one primary input exceeds num_variables() = 0.
    EXPECT_DEATH(pb.set_input_sizes(1), "primary_input_size <= num_variables\\(\\)");
    EXPECT_DEATH(pb.val(PbVar(1)), "var.index < values.size\\(\\)");
    libsnark::pb_linear_combination<FieldT> unbound;
    // Index 0 is set by hand, but no slot was ever reserved, so lc_values is empty.
    unbound.index = 0;
    EXPECT_DEATH(pb.lc_val(unbound), "lc.index < lc_values.size\\(\\)");
    pb.allocate_var_index();
    libsnark::pb_linear_combination<FieldT> var_form(PbVar(1));
    // A combination in variable form cannot be assigned.
    EXPECT_DEATH(var_form.assign(pb, var_form), "this->is_variable == false");
    PbArray two;
    two.allocate(pb, 2);
    // Two variables cannot take one bit.
    EXPECT_DEATH(two.fill_with_bits(pb, libff::bit_vector{true}), "this->size\\(\\) == bits.size\\(\\)");
}

TEST(Protoboard, ThreadValuesArePrivateToEachThread) {
    Board small;
    Board large;
    PbArray small_vars;
    small_vars.allocate(small, 3);
    PbArray large_vars;
    large_vars.allocate(large, 50);
    // Set after allocation, so reads and writes from here go to the per-thread values.
    small.use_thread_values = true;
    large.use_thread_values = true;

    FieldT& slot = small.val(small_vars[2]);
    slot = FieldT(11);
    // Touching a larger flagged board grows this thread's values; the earlier slot stays valid.
    large.val(large_vars[49]) = FieldT(12);
    EXPECT_GE(Board::thread_values.size(), 51u);
    slot = FieldT(13);
    EXPECT_EQ(small.val(small_vars[2]), FieldT(13));
    // small_vars[2] has index 3 in the board's vector, which still holds zero.
    EXPECT_EQ(small.values[3], FieldT::zero());  // the board's own values are not written
    // Entry 0 of the per-thread values still reads as the constant one.
    EXPECT_EQ(large.val(PbVar(0)), FieldT::one());

    FieldT seen_by_other;
    std::thread other([&] {
        seen_by_other = small.val(small_vars[2]);
        small.val(small_vars[2]) = FieldT(7);
    });
    other.join();
    // The other thread has its own per-thread values: it sees zero, and its write of 7 does not
    // reach this thread.
    EXPECT_EQ(seen_by_other, FieldT::zero());
    EXPECT_EQ(small.val(small_vars[2]), FieldT(13));

    libsnark::pb_linear_combination<FieldT> bound;
    bound.assign(small, libsnark::linear_combination<FieldT>(small_vars[0]) * FieldT(3));
    small.val(small_vars[0]) = FieldT(5);
    bound.evaluate(small);
    EXPECT_EQ(small.lc_val(bound), FieldT(15));
    // The evaluated 5·3 = 15 goes to per-thread storage, so the board's lc_values slot stays zero.
    EXPECT_EQ(small.lc_values[0], FieldT::zero());
}

TEST(PbVariableArray, BitsOfFieldElementsRoundTrip) {
    Board pb;
    PbArray four;
    four.allocate(pb, 4);
    // Bits are filled lowest first: 5 is 101, so entries 0 and 2 are set.
    four.fill_with_bits_of_field_element(pb, FieldT(5));
    EXPECT_EQ(four.get_bits(pb), (libff::bit_vector{true, false, true, false}));
    EXPECT_EQ(dec(four.get_field_element_from_bits(pb)), "5");
    // A shorter array receives only the low bits.
    four.fill_with_bits_of_field_element(pb, FieldT(0x35));
    EXPECT_EQ(dec(four.get_field_element_from_bits(pb)), "5");

    PbArray wide;
    wide.allocate(pb, 300);
    const FieldT minus_one = -FieldT::one();
    wide.fill_with_bits_of_field_element(pb, minus_one);
    // Every element of this field fits in 254 bits, so the bits above that are zero even for the
    // largest element.
    for (size_t i = 254; i < 300; ++i) {
        EXPECT_EQ(pb.val(wide[i]), FieldT::zero()) << i;
    }
    EXPECT_EQ(wide.get_field_element_from_bits(pb), minus_one);
    const PbArray low(wide.begin(), wide.begin() + 254);
    // The first 254 bits alone rebuild the element.
    EXPECT_EQ(low.get_field_element_from_bits(pb), minus_one);

    // An empty array packs to zero.
    EXPECT_EQ(PbArray().get_field_element_from_bits(pb), FieldT::zero());
    PbArray two;
    two.allocate(pb, 2);
    two.fill_with_bits(pb, {true, true});
    EXPECT_EQ(dec(two.get_field_element_from_bits(pb)), "3");

    // Shares the variables of `four`, so filling through it writes them: 10 is 1010, setting
    // entries 1 and 3.
    const libsnark::pb_linear_combination_array<FieldT> as_lcs(four);
    as_lcs.fill_with_bits_of_field_element(pb, FieldT(10));
    EXPECT_EQ(four.get_bits(pb), (libff::bit_vector{false, true, false, true}));
    EXPECT_EQ(dec(as_lcs.get_field_element_from_bits(pb)), "10");
}

TEST(PbVariableArray, NonBitValuesAreWitnessErrors) {
    Board pb;
    PbArray bits;
    bits.allocate(pb, 3);
    // 2 is not a bit, so each packing path raises.
    pb.val(bits[1]) = FieldT(2);
    EXPECT_THROW(bits.get_field_element_from_bits(pb), libsnark::WitnessError);
    EXPECT_THROW(bits.get_bits(pb), libsnark::WitnessError);
    const libsnark::pb_linear_combination_array<FieldT> as_lcs(bits);
    EXPECT_THROW(as_lcs.get_field_element_from_bits(pb), libsnark::WitnessError);
    // -1 is also rejected: only 0 and 1 count as bits.
    pb.val(bits[1]) = -FieldT::one();
    EXPECT_THROW(bits.get_field_element_from_bits(pb), libsnark::WitnessError);
}

}  // namespace
