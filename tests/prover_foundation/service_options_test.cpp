/*
 * Checks the pelm_node command-line options. It confirms that each option is registered before
 * main, in a fixed order, with its group, short name, help and default. It confirms that parsed
 * values reach their bound variables, that refused or out-of-range values end the process with
 * status 1 and exact FATAL text, and that help lists every group and exits with 255.
 * service_options holds the expected table, bound_values reads the real variables as strings,
 * render prints a name-sorted map, and start replays main's setup: global parser, parse, then
 * validate_service_options. Every call that ends the process or changes the global parser runs
 * inside a death-test child.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kestro/utils/cmd_parser.hpp"
#include "kestro/utils/registry.hpp"
#include "kestro/utils/string.hpp"
#include "prover/service_options.hpp"
#include "tests/utils/death_test_output.hpp"

namespace {

using kestro::utils::CommandLineParser;
using kestro::utils::OptionalArgInfo;
using kestro::utils::Registry;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using ::testing::StrEq;

// The prefix that every parser refusal writes after its FATAL header. The expected refusal
// messages below are built from it.
const std::string kHint = "CMD parsed error, print -h, --help for more usage\n\t";

// Every option of the service in registration order, with what an operator sees of it.
struct OptionRow {
    const char* name;
    const char* short_name;
    const char* group;
    // 5 for the three module switches (client, local, server) and 50 for the rest, as the table
    // lists.
    unsigned long priority;
    // Rows with true are those whose defaults help prints, such as =proverP, =./conf and =2106,
    // which the help test looks for.
    bool show_default;
    // Empty means any value is accepted. block-size takes only 8, 32 or 64, yet its default is 0.
    std::vector<std::string> allowed;
    // The text show_var gives and bound_values renders before any parse. Booleans appear as
    // "false", and an empty list or string as "".
    const char* default_text;
    const char* help;
};

const std::vector<OptionRow>& service_options() {
    // A function-local static, built once, so every call returns the same vector. The registration
    // test keeps pointers to its rows.
    static const std::vector<OptionRow> rows = {
        {"client", "", "prover-client", 5, false, {}, "false", "Enable prover client with arguments"},
        {"name", "N", "prover-client", 50, true, {}, "proverP", "The name of the prover"},
        {"heartbeat",
         "",
         "prover-client",
         50,
         true,
         {},
         "2000",
         "Interval for sending heartbeat packets(ms)"},
        {"cycle-wait",
         "",
         "prover-client",
         50,
         true,
         {},
         "3000",
         "Interval prover poll job from the pelm node server(ms)"},
        {"url", "", "prover-client", 50, false, {}, "", "Proof server to connect, support multi-servers"},
        {"block-size",
         "b",
         "prover-client",
         50,
         false,
         {"8", "32", "64"},
         "0",
         "Block size that the prover could generate proof. block_size=64 is best in GPU mode"},
        {"strict-mode",
         "s",
         "",
         50,
         false,
         {},
         "false",
         "Force to prove specified-sized block, reduce memory|GPU usage"},
        {"number",
         "n",
         "prover-client",
         50,
         true,
         {},
         "1",
         "Job numbers requested from server at the same time"},
        {"save-dir", "", "prover-client", 50, false, {}, "", "Save job from server into local dir"},
        {"local", "", "proof-local", 5, false, {}, "false", "Enable local proof generator with arguments"},
        {"local-fpath", "", "proof-local", 50, false, {}, "", "Set file path to generate block proof"},
        {"local-fdir",
         "",
         "proof-local",
         50,
         false,
         {},
         "",
         "Set file directory to generate block proof, no recursive"},
        {"key-dir", "", "", 50, true, {}, "./conf", "Prover key directory"},
        {"init-key", "", "", 50, true, {}, "false", "Generate proving&verification key if not exist"},
        {"verify", "", "", 50, false, {}, "false", "Test for proof verify interface"},
        {"server", "", "proof-server", 5, false, {}, "false", "Enable server module"},
        {"server-host", "", "proof-server", 50, true, {}, "127.0.0.1", "Server host to listen"},
        {"server-port", "", "proof-server", 50, true, {}, "2106", "Server port to bind"},
        {"server-memory",
         "",
         "proof-server",
         50,
         true,
         {},
         "512",
         "Memory in MiB that the bodies and parsed witnesses of the requests in flight may hold (6 per byte "
         "of "
         "a body, a chunked body as 16 MiB); a request waits for room up to its deadline, then gets 503. At "
         "least 96"},
    };
    return rows;
}

// The service's variables by option name, read straight from the variables the front ends use.
std::map<std::string, std::string> bound_values() {
    // Booleans are rendered as "true"/"false", the same text the parser's defaults use.
    auto text = [](bool value) { return std::string(value ? "true" : "false"); };
    using std::to_string;
    // Keyed by option name, so render prints in name order whatever the registration order.
    return {
        {"client", text(pelm::client::client_enable)},
        {"name", pelm::client::prover_name},
        {"heartbeat", to_string(pelm::client::heartbeat_interval)},
        {"cycle-wait", to_string(pelm::client::cycle_wait)},
        {"url", kestro::string::join(pelm::client::server_urls, ",")},
        {"block-size", to_string(pelm::client::block_size)},
        {"strict-mode", text(pelm::client::strict_mode)},
        {"number", to_string(pelm::client::job_number)},
        {"save-dir", pelm::client::save_dir},
        {"local", text(pelm::local::local_enable)},
        {"local-fpath", pelm::local::block_file_path},
        {"local-fdir", pelm::local::block_file_dir},
        {"key-dir", pelm::proving_key_dir},
        {"init-key", text(pelm::generate_key_if_not_exist)},
        {"verify", text(pelm::is_verify)},
        {"server", text(pelm::server::server_enable)},
        {"server-host", pelm::server::server_host},
        {"server-port", to_string(pelm::server::server_port)},
        {"server-memory", to_string(pelm::server::server_memory)},
    };
}

// One name=value line per entry, in the map's sorted order, so the child's output and the expected
// map compare with StrEq.
std::string render(const std::map<std::string, std::string>& values) {
    std::ostringstream out;
    for (const auto& [name, value] : values) {
        out << name << "=" << value << "\n";
    }
    return out.str();
}

// What main does before its threads start; a refused command line ends the process here.
void start(std::vector<const char*> args) {
    // The parser is process-wide. start is only called inside death-test children, so its changes
    // end with the child.
    CommandLineParser& parser = CommandLineParser::Global();
    parser.program_name = "pelm_node";
    parser.option_add_all().option_enable_help();
    // argv[0] is the program name, so the cases list only the arguments.
    args.insert(args.begin(), "pelm_node");
    parser.parse(static_cast<int>(args.size()), args.data());
    // Validation runs only after parsing succeeds. "--server-port 2106 --cycle-wait 0" parses,
    // then fails here on cycle-wait.
    pelm::validate_service_options();
}

class ServiceOptions : public ::testing::Test {
  protected:
    ServiceOptions() { ::testing::GTEST_FLAG(death_test_style) = "threadsafe"; }
};

// Registry entries are filtered to the service's option names, so other registered options such as
// log-level are skipped. The entries left must match the table row by row, in the same order.
TEST_F(ServiceOptions, RegisteredBeforeMainInOrderWithTheirHelpAndDefaults) {
    std::vector<const OptionalArgInfo*> found;
    std::map<std::string, const OptionRow*> rows;
    for (const OptionRow& row : service_options()) {
        rows[row.name] = &row;
    }
    for (const OptionalArgInfo* entry : Registry<OptionalArgInfo>::Get().const_entries()) {
        if (rows.count(entry->name) != 0) {
            found.push_back(entry);
        }
    }
    // A missing or duplicated registration changes the size, and this stops the indexed loop
    // before it reads past either vector.
    ASSERT_EQ(found.size(), service_options().size());
    for (size_t i = 0; i < found.size(); ++i) {
        const OptionRow& row = service_options()[i];
        const OptionalArgInfo& entry = *found[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(entry.name, row.name);
        EXPECT_EQ(entry.short_name, row.short_name);
        EXPECT_EQ(entry.group, row.group);
        EXPECT_EQ(entry.priority, row.priority);
        EXPECT_EQ(entry.show_default, row.show_default);
        EXPECT_EQ(entry.allowed_values, row.allowed);
        EXPECT_EQ(entry.help, row.help);
        EXPECT_TRUE(entry.alias.empty());
        EXPECT_TRUE(entry.value_name.empty());
        EXPECT_FALSE(entry.required);
        ASSERT_TRUE(entry.set_var && entry.show_var);
        // No parse has run in this process, so the rendered value and the variable itself must
        // both still equal the default.
        EXPECT_EQ(entry.show_var(), row.default_text);
        EXPECT_EQ(bound_values().at(row.name), row.default_text);
    }
}

// Each case runs in a fresh process, as main would: the command line, then every bound variable.
TEST_F(ServiceOptions, ParsedValuesReachTheirVariables) {
    // Each case lists only the variables it changes. "-b 32 -b 64" keeps the last value, 64.
    // "--client false" leaves client at false. "--verify 1" reads as true. The long case also
    // passes --log-level, which has no entry here, and leaves server-memory at 512.
    const struct {
        std::vector<const char*> args;
        std::map<std::string, std::string> changed;
    } cases[] = {
        {{}, {}},
        {{"--url", "http://a:1", "--url", "http://b:2", "--url", "http://a:1"},
         {{"url", "http://a:1,http://b:2,http://a:1"}}},
        {{"--block-size", "8"}, {{"block-size", "8"}}},
        {{"-b", "32", "-b", "64"}, {{"block-size", "64"}}},
        {{"--server-port", "65535", "--cycle-wait", "1", "--heartbeat", "0"},
         {{"server-port", "65535"}, {"cycle-wait", "1"}, {"heartbeat", "0"}}},
        {{"--server-port", "0", "--client", "false", "--verify", "1"},
         {{"server-port", "0"}, {"verify", "true"}}},
        {{"--server-memory", "96"}, {{"server-memory", "96"}}},
        {{"--client",
          "-N",
          "p7",
          "--heartbeat",
          "500",
          "--cycle-wait",
          "10",
          "--url",
          "http://n:9",
          "-b",
          "64",
          "-s",
          "-n",
          "4",
          "--save-dir",
          "/tmp/jobs",
          "--local",
          "--local-fpath",
          "block.json",
          "--local-fdir",
          "blocks",
          "--key-dir",
          "keys",
          "--init-key",
          "--verify",
          "--server",
          "--server-host",
          "0.0.0.0",
          "--server-port",
          "8080",
          "--log-level",
          "ERROR"},
         {{"client", "true"},
          {"name", "p7"},
          {"heartbeat", "500"},
          {"cycle-wait", "10"},
          {"url", "http://n:9"},
          {"block-size", "64"},
          {"strict-mode", "true"},
          {"number", "4"},
          {"save-dir", "/tmp/jobs"},
          {"local", "true"},
          {"local-fpath", "block.json"},
          {"local-fdir", "blocks"},
          {"key-dir", "keys"},
          {"init-key", "true"},
          {"verify", "true"},
          {"server", "true"},
          {"server-host", "0.0.0.0"},
          {"server-port", "8080"}}},
    };
    for (const auto& c : cases) {
        // Every option starts at its default, and the case's changes are then laid over it.
        std::map<std::string, std::string> expected;
        for (const OptionRow& row : service_options()) {
            expected[row.name] = row.default_text;
        }
        for (const auto& [name, value] : c.changed) {
            expected[name] = value;
        }
        // The child prints every bound variable after start, and the parent compares that with the
        // expected map rendered the same way.
        EXPECT_EXIT(
            {
                kestro_test::report_to_stderr();
                start(c.args);
                std::cerr << render(bound_values());
                std::exit(0);
            },
            ExitedWithCode(0), StrEq(render(expected)))
            << ::testing::PrintToString(c.args);
    }
}

// Each refused command line: every FATAL line the process writes before it exits with status 1.
TEST_F(ServiceOptions, RefusedCommandLinesEndTheProcessWithStatusOne) {
    // A flag with no value reports an empty parameter. A failed type conversion writes two FATAL
    // lines: the conversion error, then an exit naming the option. 65536 converts as an int but
    // fails the range check. An unknown flag such as --prover is named without its dashes.
    const struct {
        std::vector<const char*> args;
        std::string output;
    } cases[] = {
        {{"--block-size", "16"},
         "FATAL Assert Failed:\n\t" + kHint +
             "Invalid parameter: `16` when parsing option: block-size, Available Options are: {8,32,64}\n"},
        {{"-b"},
         "FATAL Assert Failed:\n\t" + kHint +
             "Invalid parameter: `` when parsing option: block-size, Available Options are: {8,32,64}\n"},
        {{"--number", "-1"},
         "FATAL Validate Failed: [!iss.fail()]\n\tUnrecognized parameter: `` for type uint32_t\n"
         "FATAL Exit with message:\n\t" +
             kHint + "when parsing option: number\n"},
        {{"--server-port", "http"},
         "FATAL Validate Failed: [!iss.fail()]\n\tUnrecognized parameter: `http` for type int\n"
         "FATAL Exit with message:\n\t" +
             kHint + "when parsing option: server-port\n"},
        {{"--init-key", "yes"},
         "FATAL Error with message:\n\tUnrecognized parameter: `yes` for type boolean\n"
         "FATAL Exit with message:\n\t" +
             kHint + "when parsing option: init-key\n"},
        {{"--server-port", "65536"},
         "FATAL Assert Failed:\n\t" + kHint +
             "Invalid parameter: `65536` for option: server-port, a port is from 0 to 65535\n"},
        {{"--server-port", "2106", "--cycle-wait", "0"},
         "FATAL Assert Failed:\n\t" + kHint +
             "Invalid parameter: `0` for option: cycle-wait, the poll interval is at least 1 ms\n"},
        {{"--server-memory", "95"},
         "FATAL Assert Failed:\n\t" + kHint +
             "Invalid parameter: `95` for option: server-memory, the service needs at least 96 MiB for one "
             "request of the largest body\n"},
        {{"--prover"}, "FATAL Assert Failed:\n\t" + kHint + "Unrecognized parameter: `prover`\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                kestro_test::report_to_stderr();
                start(c.args);
            },
            ExitedWithCode(1), StrEq(c.output))
            << ::testing::PrintToString(c.args);
    }
}

// A negative port cannot be written on the command line (it reads as an option), but the check does not
// rely on that.
TEST_F(ServiceOptions, ValidationRefusesPortsOutsideTheRangeAndAZeroPollInterval) {
    // The variables are set directly, bypassing the parser, so a port of -1 reaches
    // validate_service_options. With both the port and cycle-wait bad, only the port is reported,
    // because the first failure ends the process. 0 with 1, and 65535 with the largest unsigned
    // value, pass with no output.
    const std::string port_error = "FATAL Assert Failed:\n\t" + kHint + "Invalid parameter: `";
    const std::string port_range = "` for option: server-port, a port is from 0 to 65535\n";
    const struct {
        int port;
        unsigned int wait;
        int status;
        std::string output;
    } cases[] = {
        {-1, 3000, 1, port_error + "-1" + port_range},
        {65536, 3000, 1, port_error + "65536" + port_range},
        {-1, 0, 1, port_error + "-1" + port_range},
        {2106, 0, 1,
         "FATAL Assert Failed:\n\t" + kHint +
             "Invalid parameter: `0` for option: cycle-wait, the poll interval is at least 1 ms\n"},
        {0, 1, 0, ""},
        {65535, 4294967295u, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                kestro_test::report_to_stderr();
                pelm::server::server_port = c.port;
                pelm::client::cycle_wait = c.wait;
                pelm::validate_service_options();
                std::exit(0);
            },
            ExitedWithCode(c.status), StrEq(c.output))
            << c.port << " " << c.wait;
    }
}

// --help ends the process with 255 even between --client and --server. The regex requires the
// groups in the order OPTIONS, proof-local, proof-server, prover-client, logs, and every option's
// --name must appear somewhere.
TEST_F(ServiceOptions, HelpListsEveryGroupAndOptionThenExitsWith255) {
    std::vector<::testing::Matcher<const std::string&>> shown = {
        HasSubstr("Usage: pelm_node"),
        ::testing::ContainsRegex(
            "\nOPTIONS:\n.*\nproof-local:\n.*\nproof-server:\n.*\nprover-client:\n.*\nlogs:\n"),
        HasSubstr(" -b, --block-size"),
        HasSubstr("Options: {8,32,64};"),
        HasSubstr(" -N, --name"),
        HasSubstr("=proverP"),
        HasSubstr("=./conf"),
        HasSubstr("=2106"),
    };
    for (const OptionRow& row : service_options()) {
        shown.push_back(HasSubstr(std::string("--") + row.name));
    }
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            start({"--client", "--help", "--server"});
        },
        ExitedWithCode(255), ::testing::AllOfArray(shown));
}

}  // namespace
