/*
 * Tests the stream format of Groth16 proving keys and the key-file helpers that write them. Golden
 * full and nozk keys are built from the shared point tables and compared with the generator's
 * golden bytes. NozkPieces splits the nozk file into sections so that each cut or damage lands in
 * a known section. rejected() then checks that a failed read prints only its start line, fails the
 * stream, names the section and leaves its target unchanged. The key-file tests use TempDir
 * listings to check that writes go through a temporary named after the target, that a cleaner
 * leaves held temporaries alone, and that failed writes leave nothing behind.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_file.hpp"
#include "groth16_format_cases.hpp"
#include "groth16_test_support.hpp"
#include "libff/algebra/scalar_multiplication/scalar_mul.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_keypair.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_processed_verification_key.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_stream.hpp"
#include "tests/common/file_size_limit.hpp"
#include "tests/common/open_descriptors.hpp"

namespace {

using namespace groth16_test;
using KC = libsnark::knowledge_commitment<G2, G1>;
using Fr = libff::mcl_bn128_Fr;

// A negative index stands for the zero point, so key layouts can mix zeros with the table points.
G1 g1(int i) {
    return i < 0 ? G1::zero() : g1_case(static_cast<size_t>(i));
}
G2 g2(int i) {
    return i < 0 ? G2::zero() : g2_case(static_cast<size_t>(i));
}

// The key of the generator's golden files (-1: the zero point).
FullKey golden_full_key() {
    // A_query is dense, with zeros at positions 1 and 3. B_query stores positions 0, 2 and 4, with
    // a zero G1 half in the second commitment and a zero G2 half in the third. H_query ends with a
    // zero.
    FullKey k;
    k.alpha_g1 = g1(0);
    k.beta_g1 = g1(1);
    k.beta_g2 = g2(0);
    k.delta_g1 = g1(2);
    k.delta_g2 = g2(1);
    k.A_query = {g1(3), g1(-1), g1(4), g1(-1), g1(5)};
    k.B_query.domain_size_ = 5;
    k.B_query.indices = {0, 2, 4};
    k.B_query.values = {KC{g2(2), g1(0)}, KC{g2(3), g1(-1)}, KC{g2(-1), g1(1)}};
    k.H_query = {g1(2), g1(-1)};
    k.L_query = {g1(5)};
    return k;
}

template <class T>
std::string bytes_of(const T& object) {
    std::stringstream out;
    out << object;
    return out.str();
}

template <class T>
T read_back(const std::string& bytes) {
    std::stringstream in(bytes);
    T object;
    in >> object;
    return object;
}

// A key unlike any other in these tests, to see that failed reads leave their target alone.
NozkKey sentinel_key() {
    // Domain size 77 and a two-point L_query appear nowhere else, so same_key catches any read
    // that changed part of this key before failing.
    NozkKey k;
    k.alpha_g1 = g1(4);
    k.A_query.domain_size_ = 77;
    k.L_query = {g1(1), g1(2)};
    return k;
}

TEST(ProvingKeyStream, FilesMatchGoldenBytes) {
    const FullKey full = golden_full_key();
    const NozkKey nozk(full);
    EXPECT_EQ(bytes_of(nozk), from_hex(groth16_format_cases::kNozkKeyFileHex));
    EXPECT_EQ(bytes_of(full), from_hex(groth16_format_cases::kFullKeyFileHex));
    // The first 677 bytes are the five head points, three G1 records of 97 bytes and two G2
    // records of 193, which both formats write alike.
    EXPECT_EQ(bytes_of(full).substr(0, 677), bytes_of(nozk).substr(0, 677));

    // Reading a nozk key prints exactly one start line, and stdout is captured to check that.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(same_key(read_back<NozkKey>(from_hex(groth16_format_cases::kNozkKeyFileHex)), nozk));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Start loading pk\n");
    EXPECT_TRUE(same_key(read_back<FullKey>(from_hex(groth16_format_cases::kFullKeyFileHex)), full));
}

TEST(NozkConversion, KeepsNonZeroAPointsAndTheG2HalvesOfB) {
    const FullKey full = golden_full_key();
    const FullKey before = full;
    const NozkKey nozk(full);
    // The conversion drops the zero A points at positions 1 and 3 but keeps the domain size 5.
    EXPECT_EQ(nozk.A_query.domain_size(), 5u);
    EXPECT_EQ(nozk.A_query.indices, (std::vector<size_t>{0, 2, 4}));
    EXPECT_TRUE(same_points(nozk.A_query.values, std::vector<G1>{g1(3), g1(4), g1(5)}));
    EXPECT_EQ(nozk.B_query.domain_size(), 5u);
    EXPECT_EQ(nozk.B_query.indices, full.B_query.indices);
    // B_query keeps every stored position and its G2 half, including the zero G2 at index 4; only
    // A_query drops zeros.
    EXPECT_TRUE(same_points(nozk.B_query.values, std::vector<G2>{g2(2), g2(3), g2(-1)}));
    EXPECT_TRUE(same_head(nozk, NozkKey(before)));
    EXPECT_TRUE(same_points(nozk.H_query, full.H_query));
    EXPECT_TRUE(same_points(nozk.L_query, full.L_query));
    // The source key is left unchanged, and converting it a second time gives the same bytes.
    EXPECT_TRUE(same_key(full, before));
    EXPECT_EQ(bytes_of(NozkKey(full)), bytes_of(nozk));
}

TEST(KeyRecords, CopiesOwnTheirVectors) {
    libsnark::r1cs_gg_ppzksnark_zok_keypair<pp> pair;
    pair.pk = golden_full_key();
    pair.vk.gamma_ABC_g1.input_terms.domain_size_ = 1;
    pair.vk.gamma_ABC_g1.input_terms.indices = {0};
    pair.vk.gamma_ABC_g1.input_terms.values = {g1(1)};
    // The copy must own its vectors, so the changes made to it below must not reach pair.
    libsnark::r1cs_gg_ppzksnark_zok_keypair<pp> copy = pair;
    copy.pk.B_query.values[0].g1_part = g1(-1);
    copy.vk.gamma_ABC_g1.input_terms.values[0] = g1(2);
    EXPECT_TRUE(same_key(pair.pk, golden_full_key()));
    EXPECT_EQ(pair.vk.gamma_ABC_g1.input_terms.values[0], g1(1));

    libsnark::r1cs_gg_ppzksnark_zok_processed_verification_key<pp> pvk;
    pvk.gamma_g2_precomp = pp::precompute_G2(g2(1));
    auto pvk_copy = pvk;
    // Clearing the precomputed coefficients of the copy must leave those of the original intact.
    pvk_copy.gamma_g2_precomp.coeffs.clear();
    EXPECT_EQ(pvk.gamma_g2_precomp, pp::precompute_G2(g2(1)));
}

TEST(NozkConversion, AllZeroAQueryLeavesOnlyTheDomainSize) {
    FullKey full = golden_full_key();
    G1 jacobian_zero = g1(3);
    jacobian_zero.pt.z.clear();
    // Four forms of zero: all coordinates 0, G1::zero, a point with z cleared, and a point minus
    // itself. Each must be recognised and dropped.
    full.A_query = {G1(), G1::zero(), jacobian_zero, g1(2) - g1(2)};
    const NozkKey nozk(full);
    EXPECT_EQ(nozk.A_query.domain_size(), 4u);
    EXPECT_TRUE(nozk.A_query.indices.empty());
    EXPECT_TRUE(nozk.A_query.values.empty());
}

// Points of every kind: random (not normalised), sums with z other than one, zero points in several
// forms.
FullKey key_of_sizes(size_t num_variables, size_t num_inputs, size_t domain) {
    FullKey k;
    k.alpha_g1 = G1::random_element();
    k.beta_g1 = G1::random_element() + G1::random_element();
    k.beta_g2 = G2::random_element();
    k.delta_g1 = G1::random_element();
    k.delta_g2 = G2::random_element() + G2::random_element();
    // A_query gets num_variables + 1 points, with a zero wherever i % 3 == 1; for 9 variables that
    // is 10 points, with zeros at 1, 4 and 7.
    for (size_t i = 0; i <= num_variables; ++i) {
        k.A_query.push_back(i % 3 == 1 ? G1::zero() : G1::random_element());
    }
    k.B_query.domain_size_ = num_variables + 1;
    // B stores every even position, and at position 4 its G2 half is the all-zero form.
    for (size_t i = 0; i <= num_variables; i += 2) {
        k.B_query.indices.push_back(i);
        k.B_query.values.push_back(KC{i == 4 ? G2() : G2::random_element(), G1::random_element()});
    }
    // H_query gets domain - 1 points (7 for a domain of 8), with the zero form G1() at position 2.
    for (size_t i = 0; i + 1 < domain; ++i) {
        k.H_query.push_back(i == 2 ? G1() : G1::random_element());
    }
    // L_query covers positions num_inputs + 1 to num_variables, which is 7 points for 9 variables
    // and 2 inputs. Adding G1::one gives each point a z other than one.
    for (size_t i = num_inputs + 1; i <= num_variables; ++i) {
        k.L_query.push_back(G1::random_element() + G1::one());
    }
    return k;
}

TEST(KeyFile, KeysOfASmallConstraintSystemSurviveFiles) {
    const TempDir dir;
    const FullKey full = key_of_sizes(9, 2, 8);
    const NozkKey nozk(full);
    const std::string nozk_path = dir.file("block_key_8_mcl_bn128.pk.raw");
    const std::string full_path = dir.file("full.pk.raw");
    ethsnarks::writeToFile(nozk_path, nozk);
    ethsnarks::writeToFile(full_path, full);
    // writeToFile leaves only the named files behind, with no temporaries.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"block_key_8_mcl_bn128.pk.raw", "full.pk.raw"}));

    testing::internal::CaptureStdout();
    const NozkKey nozk_read = ethsnarks::load_proving_key(nozk_path.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Start loading pk\n");
    EXPECT_TRUE(same_key(nozk_read, nozk));
    // 9 variables give an A domain of 10, even though the zero points were dropped.
    EXPECT_EQ(nozk_read.A_query.domain_size(), 10u);
    EXPECT_TRUE(same_key(ethsnarks::loadFromFile<FullKey>(full_path), full));

    // Rewriting replaces the old key as a whole.
    ethsnarks::writeToFile(nozk_path, sentinel_key());
    testing::internal::CaptureStdout();
    EXPECT_TRUE(same_key(ethsnarks::loadFromFile<NozkKey>(nozk_path), sentinel_key()));
    testing::internal::GetCapturedStdout();
}

// A write holds its temporary: a cleaner, in this process or any other, leaves it alone until it is
// renamed into place, and removes it only once no writer holds it.
TEST(KeyFile, ACleanerLeavesTheTemporaryOfAWriteInProgress) {
    const TempDir dir;
    const std::string path = dir.file("block_key_8_mcl_bn128.pk.raw");
    std::vector<std::string> during;
    ethsnarks::write_file_atomically(path, [&](std::ostream& out) {
        out << "the key";
        out.flush();
        // The cleaner returns the paths it removed, and an empty list means it left the held
        // temporary alone.
        EXPECT_TRUE(ethsnarks::remove_abandoned_temporaries(path).empty());
        during = dir.entries();
    });
    ASSERT_EQ(during.size(), 1u);
    // The temporary is named after the target plus ".tmp." and a suffix; rfind at position 0
    // checks for that prefix.
    EXPECT_EQ(during[0].rfind("block_key_8_mcl_bn128.pk.raw.tmp.", 0), 0u) << during[0];
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"block_key_8_mcl_bn128.pk.raw"});

    // The temporary a killed writer left is free to take.
    std::ofstream(dir.file(during[0])) << "part of a key";
    // The cleaner returns the full path of the temporary it removed.
    EXPECT_EQ(ethsnarks::remove_abandoned_temporaries(path), std::vector<std::string>{dir.file(during[0])});
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"block_key_8_mcl_bn128.pk.raw"});
}

// A file staged before its content is made (the key generation stages both key files before it starts)
// is held from its creation: an empty temporary is in place at once, a cleaner leaves it alone while its
// content is still to come, and it goes with the object unless it was filled and put in place.
TEST(KeyFile, AFileStagedBeforeItsContentIsHeldFromItsCreation) {
    const TempDir dir;
    const std::string path = dir.file("block_key_8_mcl_bn128.pk.raw");
    {
        // The constructor creates the temporary, empty, before any content exists.
        ethsnarks::StagedFile staged(path);
        const std::vector<std::string> created = dir.entries();
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(created[0].rfind("block_key_8_mcl_bn128.pk.raw.tmp.", 0), 0u) << created[0];
        EXPECT_EQ(std::filesystem::file_size(dir.file(created[0])), 0u);
        EXPECT_TRUE(ethsnarks::remove_abandoned_temporaries(path).empty());
        // fill writes into the temporary without renaming it, so the listing stays as it was.
        staged.fill([](std::ostream& out) { out << "the key"; });
        EXPECT_EQ(dir.entries(), created);
        // put_in_place renames the temporary onto the target.
        staged.put_in_place();
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"block_key_8_mcl_bn128.pk.raw"});
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the key");

    { const ethsnarks::StagedFile unused(dir.file("other.pk.raw")); }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"block_key_8_mcl_bn128.pk.raw"});
    try {
        // In a missing directory the constructor throws, and the message names the temporary's
        // path prefix and gives the system's error text.
        const ethsnarks::StagedFile nowhere(dir.file("missing/key.pk.raw"));
        ADD_FAILURE() << "a file was staged in a missing directory";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), ::testing::StartsWith("cannot create " + dir.file("missing/key.pk.raw.tmp.")));
        EXPECT_THAT(e.what(), ::testing::EndsWith(": No such file or directory"));
    }
}

// The content goes through the descriptor that holds the temporary's lock: where the system enforces
// locks (byte-range locks on SMB mounts) the writer is never refused its own file, and a file put in
// the temporary's place by name cannot receive the content.
TEST(KeyFile, AWriteGoesThroughTheOneDescriptorThatHoldsTheLock) {
    const TempDir dir;
    const std::string path = dir.file("block_key_8_mcl_bn128.pk.raw");
    size_t descriptors = 0;
    ethsnarks::write_file_atomically(path, [&](std::ostream& out) {
        out << "the key";
        const std::vector<std::string> entries = dir.entries();
        ASSERT_EQ(entries.size(), 1u);
        // Counts the descriptors open on the temporary while the write is under way; a count of
        // one means the content and the lock share a descriptor.
        descriptors = pelm_test::descriptors_open_on(dir.file(entries[0]));
    });
    EXPECT_EQ(descriptors, 1u);
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the key");
}

// A write the system refuses (here past the file-size limit) names the file and the system's reason, and
// leaves nothing: no file at the path, no temporary.
TEST(KeyFile, AFailedWriteNamesTheFileAndTheSystemsReasonAndLeavesNothing) {
    const TempDir dir;
    const std::string path = dir.file("block_key_8_mcl_bn128.pk.raw");
    // 64 KiB of content against a 16 KiB size limit, so every writer is refused part way through.
    const std::string content(size_t{64} << 10, 'k');
    const auto write = [&content](std::ostream& out) { out << content; };
    // Three ways to write: atomic replacement, atomic creation that never replaces, and a staged
    // file fed through checking_the_stop.
    const struct {
        std::string name;
        std::function<void()> call;
    } writers[] = {
        {"write_file_atomically", [&] { ethsnarks::write_file_atomically(path, write); }},
        {"write_new_file_atomically", [&] { ethsnarks::write_new_file_atomically(path, write); }},
        {"checking_the_stop",
         [&] { ethsnarks::StagedFile(path, ethsnarks::checking_the_stop(write)).put_in_place(); }},
    };
    for (const auto& writer : writers) {
        try {
            // The limit lives inside the try, so it is lifted during unwinding before the catch
            // and the directory check run.
            const pelm_test::FileSizeLimit limit(size_t{16} << 10);
            writer.call();
            ADD_FAILURE() << writer.name << " wrote past the limit";
        } catch (const std::runtime_error& e) {
            // The message names the temporary, not the target, and ends with the system's reason.
            EXPECT_THAT(e.what(), ::testing::HasSubstr("cannot write " + path + ".tmp.")) << writer.name;
            EXPECT_THAT(e.what(), ::testing::EndsWith(": File too large")) << writer.name;
        }
        // Neither the target nor a temporary remains.
        EXPECT_TRUE(dir.entries().empty()) << writer.name;
    }
}

TEST(KeyFile, ANewFileNeverReplacesAnother) {
    const TempDir dir;
    const std::string path = dir.file("proof_7.json");
    const auto write = [](const std::string& text) { return [text](std::ostream& out) { out << text; }; };
    // true means the file was created.
    EXPECT_TRUE(ethsnarks::write_new_file_atomically(path, write("first")));
    // A file already at the path gives false, without throwing, and the first content stays.
    EXPECT_FALSE(ethsnarks::write_new_file_atomically(path, write("second")));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"proof_7.json"});
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first");
    // A missing directory is an error, not a false result.
    EXPECT_THROW(ethsnarks::write_new_file_atomically(dir.file("missing/proof_7.json"), write("x")),
                 std::runtime_error);
}

TEST(KeyFile, FailuresAreReportedAndLeaveNoFile) {
    const TempDir dir;
    const NozkKey key = sentinel_key();
    EXPECT_THROW(ethsnarks::writeToFile(dir.file("missing/key.pk.raw"), key), std::runtime_error);
    // A callback that throws after writing part of the content: the exception passes through and
    // the temporary is removed.
    EXPECT_THROW(ethsnarks::write_file_atomically(dir.file("key.pk.raw"),
                                                  [](std::ostream& out) {
                                                      out << "partial";
                                                      throw std::runtime_error("interrupted");
                                                  }),
                 std::runtime_error);
    EXPECT_TRUE(dir.entries().empty());

    EXPECT_THROW(ethsnarks::loadFromFile<NozkKey>(dir.file("absent.pk.raw")), std::runtime_error);
    // A null path is refused with std::invalid_argument, not std::runtime_error.
    EXPECT_THROW(ethsnarks::load_proving_key(nullptr), std::invalid_argument);

    const std::string path = dir.file("trailing.pk.raw");
    // A key followed by a single newline, which the loader refuses because bytes follow the key.
    ethsnarks::write_file_atomically(path, [&](std::ostream& out) { out << key << '\n'; });
    testing::internal::CaptureStdout();
    EXPECT_THROW(ethsnarks::loadFromFile<NozkKey>(path), std::runtime_error);
    testing::internal::GetCapturedStdout();
}

TEST(SparseVectorStream, EmptyVectorAndLooseNumberLines) {
    libsnark::sparse_vector<G1> empty;
    empty.domain_size_ = 7;
    // Domain size, index count and value count, each on its own line; an empty vector writes 0 for
    // both counts.
    EXPECT_EQ(bytes_of(empty), "7\n0\n0\n");
    const auto empty_read = read_back<libsnark::sparse_vector<G1>>("7\n0\n0\n");
    EXPECT_TRUE(same_sparse(empty_read, empty));

    // White space before a number is skipped and the byte after its digits is taken whatever it is.
    const std::string records = bytes_of(g2(1)) + bytes_of(g2(-1));
    // Domain 5 is followed by 'X', count 2 by a space, index 1 by ';', index 3 by '\r' and value
    // count 2 by 'Y', and then the two G2 records start.
    const auto loose = read_back<libsnark::sparse_vector<G2>>(" \n\t5X2 1;\n\n3\r2Y" + records);
    EXPECT_EQ(loose.domain_size(), 5u);
    EXPECT_EQ(loose.indices, (std::vector<size_t>{1, 3}));
    EXPECT_TRUE(same_points(loose.values, std::vector<G2>{g2(1), G2::zero()}));
}

TEST(SparseVectorStream, ZeroPointRecordsAndNormalisedPoints) {
    libsnark::sparse_vector<KC> v;
    v.domain_size_ = 3;
    v.indices = {0, 2};
    v.values = {KC{g2(1), g1(-1)}, KC{g2(-1), g1(1)}};
    const std::string bytes = bytes_of(v);
    // Each commitment record is a G2 record of 193 bytes followed by a G1 record of 97, 290 bytes
    // in all, after the header lines.
    ASSERT_EQ(bytes.size(), std::string("3\n2\n0\n2\n2\n").size() + 2 * 290);
    const size_t first = std::string("3\n2\n0\n2\n2\n").size();
    // The first byte of each point record is its flag, '0' for a point and '1' for the zero point.
    // So the zero G1 half of the first commitment and the zero G2 half of the second both show
    // '1'.
    EXPECT_EQ(bytes[first], '0');
    EXPECT_EQ(bytes[first + 193], '1');
    EXPECT_EQ(bytes[first + 290], '1');
    EXPECT_EQ(bytes[first + 290 + 193], '0');
    // A zero record reads as the zero point whatever its coordinate bytes hold.
    std::string zero_record = bytes_of(g1(2));
    zero_record[0] = '1';
    // The leading "1\n" is the list's point count.
    EXPECT_TRUE(read_back<std::vector<G1>>("1\n" + zero_record)[0].is_zero());

    const auto read = read_back<libsnark::sparse_vector<KC>>(bytes);
    EXPECT_TRUE(same_sparse(read, v));
    // Points read from a stream come back normalised.
    EXPECT_TRUE(read.values[0].g2_part.is_special());
}

// The golden nozk file in its sections, so that damage can be placed in one of them.
struct NozkPieces {
    std::string head;
    // Domain 5, 3 indices (0, 2, 4), then a value count of 3; B_query has the same layout.
    std::string a_lines = "5\n3\n0\n2\n4\n3\n";
    std::string a_values;
    std::string b_lines = "5\n3\n0\n2\n4\n3\n";
    std::string b_values;
    std::string h_count = "2\n";
    std::string h_values;
    std::string l_count = "1\n";
    std::string l_values;

    // Built from the golden key record by record, so the test can check that the pieces join to
    // give the golden bytes.
    NozkPieces() {
        const NozkKey key(golden_full_key());
        head = bytes_of(key.alpha_g1) + bytes_of(key.beta_g1) + bytes_of(key.beta_g2) +
               bytes_of(key.delta_g1) + bytes_of(key.delta_g2);
        for (const G1& p : key.A_query.values)
            a_values += bytes_of(p);
        for (const G2& p : key.B_query.values)
            b_values += bytes_of(p);
        for (const G1& p : key.H_query)
            h_values += bytes_of(p);
        for (const G1& p : key.L_query)
            l_values += bytes_of(p);
    }

    std::string file() const {
        return head + a_lines + a_values + b_lines + b_values + h_count + h_values + l_count + l_values;
    }
};

// Sets the 32 bytes of the coordinate block at `offset` to all ones, a value above q.
void spoil_block(std::string& bytes, size_t offset) {
    bytes.replace(offset, 32, std::string(32, '\xff'));
}

::testing::AssertionResult rejected(const std::string& bytes, const std::string& expected_member) {
    // The target starts as sentinel_key so that any partial change shows. The read must throw
    // std::runtime_error, print only the start line, set the stream's fail state and name
    // expected_member in its message.
    std::stringstream in(bytes);
    NozkKey key = sentinel_key();
    testing::internal::CaptureStdout();
    try {
        in >> key;
    } catch (const std::runtime_error& e) {
        const std::string out = testing::internal::GetCapturedStdout();
        if (out != "Start loading pk\n") {
            return ::testing::AssertionFailure() << "printed " << out;
        }
        if (!in.fail()) {
            return ::testing::AssertionFailure() << "stream not failed after: " << e.what();
        }
        if (!same_key(key, sentinel_key())) {
            return ::testing::AssertionFailure() << "target changed after: " << e.what();
        }
        if (std::string(e.what()).find(expected_member) == std::string::npos) {
            return ::testing::AssertionFailure() << "message without " << expected_member << ": " << e.what();
        }
        return ::testing::AssertionSuccess();
    }
    // With no exception, the capture must still be ended before returning.
    testing::internal::GetCapturedStdout();
    return ::testing::AssertionFailure() << "read without error";
}

TEST(ProvingKeyStream, EveryCutThrowsAndNamesItsSection) {
    const NozkPieces pieces;
    const std::string file = pieces.file();
    // The pieces must join to the golden file, or else the section ends below would be wrong.
    ASSERT_EQ(file, from_hex(groth16_format_cases::kNozkKeyFileHex));
    // Each section ends at a byte offset. The head sections end at 97, 194, 387, 484 and 677, from
    // records of 97 and 193 bytes, and the lists follow with their count lines.
    const struct {
        size_t end;
        const char* member;
    } sections[] = {
        {97, "alpha_g1"},
        {194, "beta_g1"},
        {387, "beta_g2"},
        {484, "delta_g1"},
        {677, "delta_g2"},
        {677 + pieces.a_lines.size() + pieces.a_values.size(), "A_query"},
        {677 + pieces.a_lines.size() + pieces.a_values.size() + pieces.b_lines.size() +
             pieces.b_values.size(),
         "B_query"},
        {file.size() - pieces.l_count.size() - pieces.l_values.size(), "H_query"},
        {file.size(), "L_query"},
    };
    size_t section = 0;
    // Every strict prefix must be refused. A cut at offset c is blamed on the first section that
    // ends after c, so cuts at 97 and at 100 both name beta_g1.
    for (size_t cut = 0; cut < file.size(); ++cut) {
        while (cut >= sections[section].end) {
            ++section;
        }
        EXPECT_TRUE(rejected(file.substr(0, cut), sections[section].member)) << "cut at " << cut;
    }

    const FullKey full = golden_full_key();
    const std::string full_file = bytes_of(full);
    // The full key has no section map, so each prefix only has to throw.
    for (size_t cut = 0; cut < full_file.size(); ++cut) {
        std::stringstream in(full_file.substr(0, cut));
        FullKey key;
        EXPECT_THROW(in >> key, std::runtime_error) << "cut at " << cut;
    }
}

TEST(ProvingKeyStream, DamagedFilesAreRejected) {
    // Flag damage replaces one flag byte: head[484] is delta_g2's flag, a_values[97] the flag of
    // the second A record, and b_values[386] that of the third B record. Each flag is followed by
    // 32-byte coordinate blocks, so offset 1 is x, 33 the second block, and 1 + 96 the fourth
    // block (y.c1 in G2). Indices must be below the domain, strictly increasing and matched by the
    // value count.
    const struct {
        const char* name;
        std::function<void(NozkPieces&)> damage;
        const char* member;
    } cases[] = {
        {"alpha flag flipped", [](NozkPieces& p) { p.head[0] ^= 0x40; }, "alpha_g1"},
        {"delta_g2 flag flipped", [](NozkPieces& p) { p.head[484] ^= 0x02; }, "delta_g2"},
        {"A value flag flipped", [](NozkPieces& p) { p.a_values[97] = '\0'; }, "A_query"},
        {"B value flag flipped", [](NozkPieces& p) { p.b_values[193 * 2] = '2'; }, "B_query"},
        {"H flag flipped", [](NozkPieces& p) { p.h_values[0] = 'O'; }, "H_query"},
        {"L flag flipped", [](NozkPieces& p) { p.l_values[0] = ' '; }, "L_query"},
        {"alpha x not below q", [](NozkPieces& p) { spoil_block(p.head, 1); }, "alpha_g1"},
        {"beta_g2 y.c1 not below q", [](NozkPieces& p) { spoil_block(p.head, 194 + 1 + 96); }, "beta_g2"},
        {"A value y not below q", [](NozkPieces& p) { spoil_block(p.a_values, 97 + 33); }, "A_query"},
        {"B value x.c1 not below q", [](NozkPieces& p) { spoil_block(p.b_values, 33); }, "B_query"},
        {"L x not below q", [](NozkPieces& p) { spoil_block(p.l_values, 1); }, "L_query"},
        {"A domain not a number", [](NozkPieces& p) { p.a_lines[0] = 'x'; }, "A_query domain size"},
        {"A domain beyond 64 bits",
         [](NozkPieces& p) { p.a_lines = "99999999999999999999\n3\n0\n2\n4\n3\n"; }, "A_query domain size"},
        {"A domain negative", [](NozkPieces& p) { p.a_lines = "-5\n3\n0\n2\n4\n3\n"; },
         "A_query domain size"},
        {"A more indices than the domain", [](NozkPieces& p) { p.a_lines = "2\n3\n0\n2\n4\n3\n"; },
         "A_query"},
        {"A index not below the domain", [](NozkPieces& p) { p.a_lines = "5\n3\n0\n2\n5\n3\n"; }, "A_query"},
        {"A indices out of order", [](NozkPieces& p) { p.a_lines = "5\n3\n0\n4\n2\n3\n"; }, "A_query"},
        {"A repeated index", [](NozkPieces& p) { p.a_lines = "5\n3\n0\n2\n2\n3\n"; }, "A_query"},
        {"A fewer values than indices", [](NozkPieces& p) { p.a_lines = "5\n3\n0\n2\n4\n2\n"; }, "A_query"},
        {"B more values than indices", [](NozkPieces& p) { p.b_lines = "5\n3\n0\n2\n4\n4\n"; }, "B_query"},
        {"B huge counts",
         [](NozkPieces& p) { p.b_lines = "18446744073709551615\n18446744073709551615\n0\n2\n4\n3\n"; },
         "B_query"},
        {"H huge count", [](NozkPieces& p) { p.h_count = "18446744073709551615\n"; }, "H_query"},
        {"L count beyond the file", [](NozkPieces& p) { p.l_count = "1000000\n"; }, "L_query"},
    };
    for (const auto& c : cases) {
        NozkPieces pieces;
        c.damage(pieces);
        // Every case goes through rejected, so each one also checks that the target is left
        // unchanged.
        EXPECT_TRUE(rejected(pieces.file(), c.member)) << c.name;
    }
}

// A stream over fixed bytes that cannot seek, as a pipe would be.
class UnseekableBuffer : public std::streambuf {
  public:
    // The bytes are moved into the member first so that the get area points into storage the
    // buffer owns. No seek function is overridden, so every seek fails.
    explicit UnseekableBuffer(std::string bytes) : bytes_(std::move(bytes)) {
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
    }

  private:
    std::string bytes_;
};

TEST(ProvingKeyStream, ListsAreReservedOnceAndStreamsNeedNotSeek) {
    const FullKey full = key_of_sizes(40, 3, 64);
    const NozkKey nozk(full);
    testing::internal::CaptureStdout();
    const NozkKey read = read_back<NozkKey>(bytes_of(nozk));
    // Each list is reserved to its read count once, so capacity equals size with no spare growth.
    EXPECT_EQ(read.H_query.capacity(), read.H_query.size());
    EXPECT_EQ(read.A_query.values.capacity(), read.A_query.values.size());
    EXPECT_EQ(read.B_query.indices.capacity(), read.B_query.indices.size());

    UnseekableBuffer buffer(bytes_of(nozk));
    std::istream unseekable(&buffer);
    NozkKey from_pipe;
    unseekable >> from_pipe;
    EXPECT_TRUE(same_key(from_pipe, nozk));

    NozkPieces pieces;
    pieces.h_count = "18446744073709551615\n";
    UnseekableBuffer damaged(pieces.file());
    std::istream damaged_pipe(&damaged);
    // A count too large for any file also fails on an unseekable stream, and from_pipe keeps the
    // key it already held.
    EXPECT_THROW(damaged_pipe >> from_pipe, std::runtime_error);
    EXPECT_TRUE(same_key(from_pipe, nozk));
    testing::internal::GetCapturedStdout();
}

TEST(KeyFile, AMissingLastCountIsCaughtByTheFileEnd) {
    // Without its count the L records start with the flag '0', which reads as the count 0; only the
    // bytes left after the key show the damage.
    NozkPieces pieces;
    pieces.l_count.clear();
    const TempDir dir;
    const std::string path = dir.file("key.pk.raw");
    ethsnarks::write_file_atomically(path, [&](std::ostream& out) { out << pieces.file(); });
    testing::internal::CaptureStdout();
    // The stream read alone would succeed; loadFromFile throws because bytes remain after the key.
    EXPECT_THROW(ethsnarks::loadFromFile<NozkKey>(path), std::runtime_error);
    testing::internal::GetCapturedStdout();
}

TEST(SparseVector, AccumulateSumsTheTermsInRangeAndKeepsTheRest) {
    libsnark::sparse_vector<G1> v;
    v.domain_size_ = 9;
    v.indices = {1, 2, 4, 5, 8};
    v.values = {g1(1), g1(2), g1(3), g1(4), g1(5)};
    const std::vector<Fr> scalars = {Fr(3), Fr(5), Fr(7), Fr(11), Fr(13)};
    // Positions 2 .. 6: index 2 meets scalar 0, index 4 scalar 2 and index 5 scalar 3.
    const auto [sum, rest] = v.accumulate<Fr>(scalars.begin(), scalars.end(), 2);
    // The three terms in range; indices 1 and 8 fall outside positions 2 to 6 and are not summed.
    const G1 expected = libff::scalar_mul(g1(2), libff::bigint<4>(3ul)) +
                        libff::scalar_mul(g1(3), libff::bigint<4>(7ul)) +
                        libff::scalar_mul(g1(4), libff::bigint<4>(11ul));
    EXPECT_EQ(sum, expected);
    EXPECT_EQ(rest.domain_size(), 9u);
    // Terms outside the range are returned with the domain size unchanged.
    EXPECT_EQ(rest.indices, (std::vector<size_t>{1, 8}));
    EXPECT_TRUE(same_points(rest.values, std::vector<G1>{g1(1), g1(5)}));

    // An empty scalar range sums nothing and keeps every term.
    const auto [all, none] = v.accumulate<Fr>(scalars.begin(), scalars.begin(), 0);
    EXPECT_TRUE(all.is_zero());
    EXPECT_EQ(none.indices, v.indices);
}

}  // namespace
