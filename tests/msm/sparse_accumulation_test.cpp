/*
 * Checks libff::accumulate_sparse_terms on mcl_bn128 G1. The function takes (index, value) terms
 * and a run of scalars that starts at offset. Terms whose index falls inside the run are
 * multiplied by the scalar for that index and summed. Every other term is copied, in order, into
 * the rest vectors. The accumulate helper returns the sum and the rest in one struct, and the
 * fixture initialises the curve once per suite.
 */
#include "libff/algebra/scalar_multiplication/sparse_accumulation.hpp"

#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libff/algebra/scalar_multiplication/scalar_mul.hpp"
#include "libff/common/profiling.hpp"

namespace {

using libff::mcl_bn128_Fr;
using libff::mcl_bn128_G1;
using Fr = mcl_bn128_Fr;

struct Accumulated {
    mcl_bn128_G1 sum;
    std::vector<size_t> rest_indices;
    std::vector<mcl_bn128_G1> rest_values;
};

Accumulated accumulate(const std::vector<size_t>& indices, const std::vector<mcl_bn128_G1>& values,
                       const std::vector<Fr>& scalars, size_t offset) {
    // The rest vectors start empty here, so afterwards they hold only what the call appended.
    Accumulated a;
    a.sum = libff::accumulate_sparse_terms<mcl_bn128_G1, Fr>(indices, values, scalars.begin(), scalars.end(),
                                                             offset, a.rest_indices, a.rest_values);
    return a;
}

class SparseAccumulation : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        libff::inhibit_profiling_info = true;
        libff::mcl_bn128_pp::init_public_params();
    }

    static std::vector<mcl_bn128_G1> random_points(size_t n) {
        std::vector<mcl_bn128_G1> v;
        for (size_t i = 0; i < n; ++i) {
            v.push_back(mcl_bn128_G1::random_element());
        }
        return v;
    }
};

// The verifier's case: input terms at 0 .. n-1 and n inputs from offset 0 form one run.
TEST_F(SparseAccumulation, WholeInputFoldsIntoOneSum) {
    const size_t n = 6;
    const std::vector<mcl_bn128_G1> values = random_points(n);
    std::vector<size_t> indices;
    std::vector<Fr> scalars;
    mcl_bn128_G1 want = mcl_bn128_G1::zero();
    for (size_t i = 0; i < n; ++i) {
        indices.push_back(i);
        // The zero scalar at index 2 shows that a matched term with zero weight still counts as
        // matched: the rest stays empty.
        scalars.push_back(i == 2 ? Fr::zero() : Fr::random_element());
        want = want + libff::scalar_mul(values[i], scalars[i].as_bigint());
    }
    const Accumulated a = accumulate(indices, values, scalars, 0);
    EXPECT_EQ(a.sum, want);
    EXPECT_TRUE(a.rest_indices.empty());
    EXPECT_TRUE(a.rest_values.empty());
}

// Terms outside [offset, offset + len) stay in the rest in order; every matched term meets the scalar of
// its own index, also across gaps in the indices.
TEST_F(SparseAccumulation, OffsetsGapsAndTheRest) {
    const std::vector<size_t> indices = {1, 2, 4, 5, 7, 8, 12};
    const std::vector<mcl_bn128_G1> values = random_points(indices.size());
    std::vector<Fr> scalars;
    for (int i = 0; i < 6; ++i) {
        scalars.push_back(Fr::random_element());
    }
    // Scalars cover indices 2 .. 7.
    const Accumulated a = accumulate(indices, values, scalars, 2);
    mcl_bn128_G1 want = mcl_bn128_G1::zero();
    // Positions 1 to 4 carry indices 2, 4, 5 and 7, which are the ones inside [2, 8). For example,
    // index 4 meets scalars[2] and index 7 meets scalars[5].
    for (const size_t p : {1, 2, 3, 4}) {
        want = want + libff::scalar_mul(values[p], scalars[indices[p] - 2].as_bigint());
    }
    EXPECT_EQ(a.sum, want);
    EXPECT_EQ(a.rest_indices, (std::vector<size_t>{1, 8, 12}));
    ASSERT_EQ(a.rest_values.size(), 3u);
    EXPECT_EQ(a.rest_values[0], values[0]);
    EXPECT_EQ(a.rest_values[1], values[5]);
    EXPECT_EQ(a.rest_values[2], values[6]);

    // With no scalars the run is empty, so the sum is zero and every index ends up in the rest.
    const Accumulated none = accumulate(indices, values, {}, 0);
    EXPECT_TRUE(none.sum.is_zero());
    EXPECT_EQ(none.rest_indices, indices);
}

TEST_F(SparseAccumulation, IndicesAndValuesMustPair) {
    std::vector<size_t> rest_indices;
    std::vector<mcl_bn128_G1> rest_values;
    const std::vector<Fr> scalars(3, Fr::one());
    // Three indices but only two values, so the call must throw std::invalid_argument.
    EXPECT_THROW(
        (libff::accumulate_sparse_terms<mcl_bn128_G1, Fr>({0, 1, 2}, random_points(2), scalars.begin(),
                                                          scalars.end(), 0, rest_indices, rest_values)),
        std::invalid_argument);
}

}  // namespace
