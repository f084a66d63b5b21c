#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "kestro/utils/option.hpp"

namespace kestro::utils {

// Prefixes of short ("-") and long ("--") option names on the command line.
extern std::string opt_short_prefix;
extern std::string opt_long_prefix;

// Cursor over the program arguments, shared by a parser and its sub-commands.
struct CommandLineArguments {
    int index;  // next argument to read
    int count;
    const char** args;
};

// Turns program arguments into values of the variables bound to option records. A parse either
// returns with every given option stored, or ends the process: status 255 after printing the help,
// status 1 after one FATAL report line. Used by one thread before any other thread exists; no lock.
// Records stay owned by the registry (or the caller); the parser holds pointers to them.
class CommandLineParser {
  public:
    // The process-wide parser, built on the first call.
    static CommandLineParser& Global();

    CommandLineParser();
    // Copies every field; the copy's help action prints the copy's own help.
    CommandLineParser(const CommandLineParser& other);
    CommandLineParser& operator=(const CommandLineParser& other);
    ~CommandLineParser() = default;

    std::set<OptionalArgInfo const*> options;  // active options, by record address
    std::vector<CommandLineParser> sub_parsers;
    std::vector<std::string> rest_args;                // unrecognised arguments when keep_unknown is set
    OptionalArgInfo help_option;                       // "-h, --help": prints the help and exits with 255
    std::unordered_map<std::string, int> group_order;  // rank of a help group, smaller first
    std::string program_name = "cmd_parser";
    bool format_text = true;  // help texts are trimmed and wrapped
    std::string description = "Command Line Parser Tool";
    std::string footer;
    bool keep_unknown = false;
    unsigned long name_column = 1;
    unsigned long default_column = 15;
    unsigned long desc_column = 25;
    unsigned long max_column = 81;

    // Adds every registered option.
    CommandLineParser& option_add_all();
    // Adds the registered options whose group is exactly `group`.
    CommandLineParser& option_add_group(const char* group);
    // Removes the active options whose group is exactly `group`.
    CommandLineParser& option_del_group(const char* group);
    CommandLineParser& option_del_all();
    CommandLineParser& option_enable_help();
    CommandLineParser& option_disable_help();

    // Appends a sub-command named `name`; with `inherit` it takes this parser's text settings and
    // columns. The reference is valid until the next add_parser on this parser.
    CommandLineParser& add_parser(const char* name, bool inherit);

    // Parses argv[1] onwards.
    void parse(int argc, const char** argv);
    void parse(CommandLineArguments& args);

    // Long name -> shown value for the active options with show_default and a printer; the others
    // map to "unknown" when with_unknown is set and are left out otherwise.
    std::unordered_map<std::string, std::string> option_values(bool with_unknown);

    // The whole help text. Groups met for the first time get rank 50 in group_order. Column settings
    // that leave no room end the process with status 1 (ASSERT_EXIT report).
    std::string make_help();
    std::string _make_usage();
    std::string _make_option_name(OptionalArgInfo const* option);
    std::string _make_option_default(OptionalArgInfo const* option);
    std::string _make_option_opt_vals(OptionalArgInfo const* option);
    std::string _make_option_desc(OptionalArgInfo const* option);
    // Trims `text` and cuts each of its lines into pieces of width - indent characters, joined by a
    // newline and `indent` blanks; unchanged when format_text is off.
    std::string _make_message(const std::string& text, int indent, int width);
    // "CMD parsed error, print -h, --help for more usage\n\t", the head of every parse error.
    std::string _make_error_message();

  private:
    // Points the help action at this parser (also after a copy).
    void bind_help_action();
};

}  // namespace kestro::utils
