/*
 * Checks that poseidon_params returns one shared PoseidonConstants record for each template
 * argument set, and that its C and M vectors match values from an independent derivation, even
 * when the first calls race across threads. params_of_width maps a width t onto the four argument
 * sets under test. Expected values are parsed from decimal strings into libff::bigint<4> and
 * compared with as_bigint of the stored field elements.
 */
#include "ethsnarks/src/gadgets/poseidon/poseidon_constants.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "libff/algebra/fields/bigint.hpp"

namespace {

using ethsnarks::poseidon_params;
using ethsnarks::PoseidonConstants;

// Expected value of C at index. The same entries apply to every set whose C is long enough to hold
// that index.
struct ConstantCase {
    size_t index;
    const char* value;
};

// Expected entry of the flattened t by t matrix M for the set of width t, so index runs from 0 to
// t*t - 1.
struct MatrixCase {
    unsigned t;
    size_t index;
    const char* value;
};

// From tools/gen_poseidon_constants.py. All four digests behind these constants are at or above r, so
// they also show that the digests are reduced rather than rejected or masked.
const ConstantCase constant_cases[] = {
    {0, "14397397413755236225575615486459253198602422701513067526754101844196324375522"},
    {1, "10405129301473404666785234951972711717481302463898292859783056520670200613128"},
    {57, "10156146186214948683880719664738535455146137901666656566575307300522957959544"},
    {58, "19908645952733301583346063785055921934459499091029406575311417879963332475861"},
};

// Entries 1 and t tell the matrix from its transpose.
const MatrixCase matrix_cases[] = {
    {5, 0, "4977258759536702998522229302103997878600602264560359702680165243908162277980"},
    {5, 1, "19167410339349846567561662441069598364702008768579734801591448511131028229281"},
    {5, 5, "107933704346764130067829474107909495889716688591997879426350582457782826785"},
    {5, 24, "1712845821388089905746651754894206522004527237615042226559791118162382909269"},
    {6, 0, "19167410339349846567561662441069598364702008768579734801591448511131028229281"},
    {6, 1, "14183033936038168803360723133013092560869148726790180682363054735190196956789"},
    {6, 6, "17034139127218860091985397764514160131253018178110701196935786874261236172431"},
    {6, 35, "20261355950827657195644012399234591122288573679402601053407151083849785332516"},
    {8, 0, "9067734253445064890734144122526450279189023719890032859456830213166173619761"},
    {8, 1, "16378664841697311562845443097199265623838619398287411428110917414833007677155"},
    {8, 8, "2482058150180648511543788012634934806465808146786082148795902594096349483974"},
    {8, 63, "2913307273815072522855995578822138088278918070152314785631428419886490815017"},
    {9, 0, "16378664841697311562845443097199265623838619398287411428110917414833007677155"},
    {9, 1, "12968540216479938138647596899147650021419273189336843725176422194136033835172"},
    {9, 9, "16563522740626180338295201738437974404892092704059676533096069531044355099628"},
    {9, 80, "11398590172899810645820530606484864595574598270604175688862890426075002823331"},
};

// Any width other than 5, 6 or 8 falls to the default branch and gets the width-9 set.
const PoseidonConstants& params_of_width(unsigned t) {
    switch (t) {
        case 5:
            return poseidon_params<5, 6, 52>();
        case 6:
            return poseidon_params<6, 6, 52>();
        case 8:
            return poseidon_params<8, 6, 53>();
        default:
            return poseidon_params<9, 6, 53>();
    }
}

// Run first in its own process by ctest, so the threads race on the very first derivation.
TEST(PoseidonConstants, ConcurrentFirstCallsShareOneCompleteRecord) {
    // Every thread stores the address it received, and the main thread checks the addresses only
    // after all threads have joined.
    constexpr int threads = 8;
    std::vector<const PoseidonConstants*> seen(threads, nullptr);
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) {
        pool.emplace_back([&seen, i] { seen[i] = &poseidon_params<9, 6, 53>(); });
    }
    for (std::thread& thread : pool) {
        thread.join();
    }
    for (const PoseidonConstants* p : seen) {
        // Each address must equal the one from a later single-threaded call, which shows that
        // every thread got the same record.
        ASSERT_EQ(&params_of_width(9), p);
    }
    const PoseidonConstants& params = *seen[0];
    // Size and last-entry checks show that the shared record was complete when it was handed out.
    // constant_cases[3] is C[58] and matrix_cases[15] is M[80], the last of the 81 entries.
    ASSERT_EQ(59u, params.C.size());
    ASSERT_EQ(81u, params.M.size());
    EXPECT_EQ(libff::bigint<4>(constant_cases[3].value), params.C[58].as_bigint());
    EXPECT_EQ(libff::bigint<4>(matrix_cases[15].value), params.M[80].as_bigint());
}

TEST(PoseidonConstants, MatchIndependentDerivation) {
    for (const unsigned t : {5u, 6u, 8u, 9u}) {
        const PoseidonConstants& params = params_of_width(t);
        SCOPED_TRACE(testing::Message() << "width " << t);
        // The sets whose last template argument is 52 are expected to hold 58 constants, and the
        // sets with 53 are expected to hold 59.
        const size_t rounds = t < 8 ? 58 : 59;
        ASSERT_EQ(rounds, params.C.size());
        ASSERT_EQ(t * t, params.M.size());
        for (const ConstantCase& c : constant_cases) {
            // This skips C[58] for the 58-long sets.
            if (c.index < rounds) {
                EXPECT_EQ(libff::bigint<4>(c.value), params.C[c.index].as_bigint()) << "C[" << c.index << "]";
            }
        }
        for (const MatrixCase& m : matrix_cases) {
            if (m.t == t) {
                EXPECT_EQ(libff::bigint<4>(m.value), params.M[m.index].as_bigint()) << "M[" << m.index << "]";
            }
        }
    }
}

TEST(PoseidonConstants, SetsWithMorePartialRoundsExtendTheConstants) {
    // shorter is a reference into the width-5 record, which stays valid because each record is
    // shared for later calls.
    const std::vector<libff::mcl_bn128_Fr>& shorter = poseidon_params<5, 6, 52>().C;
    // Both 53-argument sets must begin with every constant of the 52-argument set and add exactly
    // one more.
    for (const PoseidonConstants* longer : {&poseidon_params<8, 6, 53>(), &poseidon_params<9, 6, 53>()}) {
        ASSERT_EQ(shorter.size() + 1, longer->C.size());
        EXPECT_TRUE(std::equal(shorter.begin(), shorter.end(), longer->C.begin()));
    }
    // The width-6 set has the same constants as width 5, compared by value, even though the two
    // are separate records.
    EXPECT_EQ(shorter, params_of_width(6).C);
}

TEST(PoseidonConstants, EveryCallReturnsTheSameRecord) {
    const PoseidonConstants* first = &poseidon_params<5, 6, 52>();
    // Keeping C.data() shows that later calls neither rebuild nor reallocate the vector.
    const libff::mcl_bn128_Fr* first_constant = first->C.data();
    EXPECT_EQ(first, &params_of_width(5));
    EXPECT_EQ(first_constant, params_of_width(5).C.data());
    // Equal C values do not mean a shared record: width 6 has its own.
    EXPECT_NE(first, &params_of_width(6));
}

}  // namespace
