/*
 * Tests the byte-bounded file reader and the JSON document parser. A regular file larger than the
 * bound is refused when bounded_filebuf is constructed. A pipe is read up to the bound, and
 * check() reports afterwards whether more bytes followed. Open failures name the path and the
 * system's reason. The parser must reject NUL bytes at their 1-based byte position. In messages,
 * long tokens are cut to at most 32 bytes of whole UTF-8 characters plus "...", while the
 * exception's byte position stays the token's. Helpers turn thrown exceptions into their message
 * text, so cases compare exact strings.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <istream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/import.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/json_document.hpp"
#include "groth16_test_support.hpp"
#include "libff/common/bounded_filebuf.hpp"
#include "libff/common/checked_stream.hpp"

namespace {

using groth16_test::TempDir;
using json = nlohmann::json;

// A failed ASSERT here only returns from this helper; the calling test goes on.
void write_file(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    ASSERT_TRUE(out.good()) << path;
}

// Reads through an istream until the buffer reports end of data.
std::string read_all(libff::bounded_filebuf& file) {
    std::istream in(&file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The message of the libff::file_error that `open` throws, or "" when it throws none.
template <class Open>
std::string file_error_of(Open&& open) {
    // Only libff::file_error is caught; any other exception leaves the test.
    try {
        open();
    } catch (const libff::file_error& e) {
        return e.what();
    }
    return "";
}

TEST(BoundedFilebuf, RegularFileIsReadWholeUpToTheBoundAndSeeks) {
    TempDir dir;
    const std::string path = dir.file("data");
    write_file(path, "0123456789");

    // A bound equal to the file's 10 bytes is accepted. One less, 9, makes the constructor throw.
    libff::bounded_filebuf exact(path, 10);
    std::istream in(&exact);
    EXPECT_EQ(in.get(), '0');
    EXPECT_EQ(in.tellg(), std::streampos(1));
    // Readers learn from the remaining bytes how much room a list needs.
    EXPECT_EQ(libff::room_for(in, 1000, 3), 3u);
    // room_for leaves the stream good and in place, since the next read still yields "123456789".
    EXPECT_TRUE(in.good());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "123456789");
    EXPECT_NO_THROW(exact.check());

    EXPECT_EQ(file_error_of([&] { libff::bounded_filebuf too_small(path, 9); }),
              "cannot read " + path + ": more than 9 bytes");
}

TEST(BoundedFilebuf, PipeBeyondTheBoundEndsWithAnError) {
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The 100-byte round meets the bound exactly, and check() stays silent. The 1000-byte round
    // goes past it and check() fails.
    for (const size_t written : {size_t{100}, size_t{1000}}) {
        // Fewer bytes than a pipe buffers, so the writer never waits for the reader.
        std::thread writer([&] {
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            const std::string bytes(written, ' ');
            EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
            ::close(fd);
        });
        // Opening a FIFO for reading waits for a writer, which the thread above supplies.
        libff::bounded_filebuf pipe(fifo, 100);
        std::istream in(&pipe);
        EXPECT_EQ(in.tellg(), std::streampos(-1)) << "a pipe does not seek";
        in.clear();
        // Both rounds read exactly 100 bytes; the rest of the 1000 stays unread.
        EXPECT_EQ(read_all(pipe), std::string(100, ' '));
        // Joining first ensures every written byte is in the pipe before check() looks for more.
        writer.join();
        EXPECT_EQ(file_error_of([&] { pipe.check(); }),
                  written == 100 ? "" : "cannot read " + fifo + ": more than 100 bytes");
    }
}

TEST(BoundedFilebuf, FilesThatCannotBeOpened) {
    TempDir dir;
    EXPECT_EQ(file_error_of([&] { libff::bounded_filebuf missing(dir.file("missing"), 10); }),
              "cannot open " + dir.file("missing") + ": No such file or directory");
    // An empty name gives the directory itself, so the error comes from opening a directory.
    EXPECT_EQ(file_error_of([&] { libff::bounded_filebuf directory(dir.file(""), 10); }),
              "cannot open " + dir.file("") + ": Is a directory");
}

// The message of the JSON library's exception that parsing `text` throws.
std::string json_error_of(const std::string& text) {
    // Only the JSON library's exceptions are caught. Successful parsing yields "".
    std::stringstream in(text);
    try {
        ethsnarks::parse_json_document(*in.rdbuf());
    } catch (const json::exception& e) {
        return e.what();
    }
    return "";
}

// Positions count from 1: in "{}", NUL, "{}" the NUL is byte 3, and in "{} \n", NUL it is byte 5.
TEST(JsonDocument, NulBytesAreParseErrors) {
    const std::string nul(1, '\0');
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"{}" + nul + "{}", "[json.exception.parse_error.101] parse error at byte 3: unexpected NUL byte"},
        {nul, "[json.exception.parse_error.101] parse error at byte 1: unexpected NUL byte"},
        {"[\"a" + nul + "\"]", "[json.exception.parse_error.101] parse error at byte 4: unexpected NUL byte"},
        {"{} \n" + nul, "[json.exception.parse_error.101] parse error at byte 5: unexpected NUL byte"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json_error_of(c.text), c.message);
    }
    // Both the proof and key readers reject a NUL that follows a complete valid document.
    std::stringstream proof(groth16_format_cases::kProofJson + nul);
    EXPECT_THROW(ethsnarks::proof_from_json(proof), json::parse_error);
    std::stringstream vk(groth16_format_cases::kVkJson + nul + "x");
    EXPECT_THROW(ethsnarks::vk_from_json(vk), json::parse_error);
}

// Each cut keeps 32 bytes, such as the quote plus 31 letters, or "1" plus 31 zeros.
TEST(JsonDocument, QuotedTokensAreCut) {
    const std::string a100(100, 'a');
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"[\n\"" + a100 + "\n",
         "[json.exception.parse_error.101] parse error at line 3, column 0: syntax error while parsing value "
         "- "
         "invalid string: control character U+000A (LF) must be escaped to \\u000A or \\n; last read: '\"" +
             std::string(31, 'a') + "...'"},
        {"{} \"" + a100 + "\n",
         "[json.exception.parse_error.101] parse error at line 2, column 0: syntax error while parsing value "
         "- "
         "invalid string: control character U+000A (LF) must be escaped to \\u000A or \\n; last read: '\"" +
             std::string(31, 'a') + "...'; expected end of input"},
        {"[1" + std::string(400, '0') + "]",
         "[json.exception.out_of_range.406] number overflow parsing '1" + std::string(31, '0') + "...'"},
        // Whole characters only: 32 bytes end inside the two of "é".
        {"[\"" + std::string(30, 'b') + "\xc3\xa9" + std::string(10, 'c') + "\n",
         "[json.exception.parse_error.101] parse error at line 2, column 0: syntax error while parsing value "
         "- "
         "invalid string: control character U+000A (LF) must be escaped to \\u000A or \\n; last read: '\"" +
             std::string(30, 'b') + "...'"},
        // Short tokens are left as the library quotes them.
        {"[tru]",
         "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error while parsing value "
         "- "
         "invalid literal; last read: '[tru]'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json_error_of(c.text), c.message);
    }
    // The position counts the whole token: "[\n\"" is 3 bytes and 100 letters follow, so the
    // newline is byte 104.
    try {
        std::stringstream in("[\n\"" + a100 + "\n");
        ethsnarks::parse_json_document(*in.rdbuf());
        ADD_FAILURE() << "accepted";
    } catch (const json::parse_error& e) {
        EXPECT_EQ(e.byte, 104u) << "the position stays the one of the whole token";
    }
}

}  // namespace
