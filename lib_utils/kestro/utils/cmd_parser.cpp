#include "kestro/utils/cmd_parser.hpp"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "kestro/utils/failure.hpp"
#include "kestro/utils/registry.hpp"

namespace kestro::utils {

// Both prefixes are global and shared by every parser; they drive both argument matching and the
// help text.
std::string opt_short_prefix = "-";
std::string opt_long_prefix = "--";

namespace {

// Strictly longer, so a bare "-" or "--" does not count as prefixed.
bool has_longer_prefix(const std::string& arg, const std::string& prefix) {
    return arg.size() > prefix.size() && arg.compare(0, prefix.size(), prefix) == 0;
}

// The option key of an argument: without its long or short prefix, or the whole argument.
std::string key_of(const std::string& arg) {
    // The long prefix is tested first because it also starts with the short one: "--help" gives
    // "help", not "-help". A word without a prefix is returned whole, so it can match an option
    // key too.
    if (has_longer_prefix(arg, opt_long_prefix)) {
        return arg.substr(opt_long_prefix.size());
    }
    if (has_longer_prefix(arg, opt_short_prefix)) {
        return arg.substr(opt_short_prefix.size());
    }
    return arg;
}

// Decides whether the next argument may be a value: anything made of a prefix plus at least one
// character, such as "-5", is never taken as a value.
bool looks_like_option(const std::string& arg) {
    return has_longer_prefix(arg, opt_long_prefix) || has_longer_prefix(arg, opt_short_prefix);
}

}  // namespace

// One process-wide parser, built on first use.
CommandLineParser& CommandLineParser::Global() {
    static CommandLineParser parser;
    return parser;
}

// The unnamed group ranks 10 and "logs" 100 in the help layout; the help option is kept out of
// options and joins only while parsing.
CommandLineParser::CommandLineParser() : help_option("help"), group_order{{"", 10}, {"logs", 100}} {
    help_option.short_name = "h";
    help_option.help = "Print this help message";
    help_option.priority = 5;
    bind_help_action();
}

CommandLineParser::CommandLineParser(const CommandLineParser& other)
    : options(other.options),
      sub_parsers(other.sub_parsers),
      rest_args(other.rest_args),
      help_option(other.help_option),
      group_order(other.group_order),
      program_name(other.program_name),
      format_text(other.format_text),
      description(other.description),
      footer(other.footer),
      keep_unknown(other.keep_unknown),
      name_column(other.name_column),
      default_column(other.default_column),
      desc_column(other.desc_column),
      max_column(other.max_column) {
    // The help callback captures this, so it must be rebound; a copied callback would print the
    // source parser's help.
    bind_help_action();
}

CommandLineParser& CommandLineParser::operator=(const CommandLineParser& other) {
    if (this != &other) {
        options = other.options;
        sub_parsers = other.sub_parsers;
        rest_args = other.rest_args;
        help_option = other.help_option;
        group_order = other.group_order;
        program_name = other.program_name;
        format_text = other.format_text;
        description = other.description;
        footer = other.footer;
        keep_unknown = other.keep_unknown;
        name_column = other.name_column;
        default_column = other.default_column;
        desc_column = other.desc_column;
        max_column = other.max_column;
        // Rebound for the same reason as in the copy constructor.
        bind_help_action();
    }
    return *this;
}

void CommandLineParser::bind_help_action() {
    help_option.callback = [this]() {
        std::cout << make_help();
        // A normal exit: handlers and static destructors run and standard output is flushed.
        std::exit(255);
    };
}

CommandLineParser& CommandLineParser::option_add_all() {
    // The set ignores records already present, so repeated calls add nothing twice.
    for (OptionalArgInfo const* entry : Registry<OptionalArgInfo>::Get().const_entries()) {
        options.insert(entry);
    }
    return *this;
}

CommandLineParser& CommandLineParser::option_add_group(const char* group) {
    for (OptionalArgInfo const* entry : Registry<OptionalArgInfo>::Get().const_entries()) {
        if (entry->group == group) {
            options.insert(entry);
        }
    }
    return *this;
}

CommandLineParser& CommandLineParser::option_del_group(const char* group) {
    // erase returns the following iterator, which keeps the walk valid while removing.
    for (auto it = options.begin(); it != options.end();) {
        if ((*it)->group == group) {
            it = options.erase(it);
        } else {
            ++it;
        }
    }
    return *this;
}

CommandLineParser& CommandLineParser::option_del_all() {
    options.clear();
    return *this;
}

CommandLineParser& CommandLineParser::option_enable_help() {
    help_option.enabled = true;
    return *this;
}

CommandLineParser& CommandLineParser::option_disable_help() {
    help_option.enabled = false;
    return *this;
}

// inherit copies layout and parsing settings only; options, sub-parsers and group ranks start
// fresh. The returned reference is to the stored copy, whose help binding the copy constructor
// redid.
CommandLineParser& CommandLineParser::add_parser(const char* name, bool inherit) {
    CommandLineParser sub;
    sub.program_name = name;
    if (inherit) {
        sub.format_text = format_text;
        sub.description = description;
        sub.footer = footer;
        sub.keep_unknown = keep_unknown;
        sub.name_column = name_column;
        sub.default_column = default_column;
        sub.desc_column = desc_column;
        sub.max_column = max_column;
    }
    sub_parsers.push_back(sub);
    return sub_parsers.back();
}

void CommandLineParser::parse(int argc, const char** argv) {
    // Index 1 skips the program name in argv[0].
    CommandLineArguments args{1, argc, argv};
    parse(args);
}

void CommandLineParser::parse(CommandLineArguments& args) {
    // Help joins only this run's active set, so it is matched but neither listed in help nor
    // checked as required.
    std::set<OptionalArgInfo const*> active = options;
    if (help_option.enabled) {
        active.insert(&help_option);
    }

    // Name, short name and alias share one key space because key_of strips either prefix, so
    // "-help" and "--h" match too. A key used twice, across records or within one, is rejected.
    std::unordered_map<std::string, OptionalArgInfo const*> keys;
    for (OptionalArgInfo const* option : active) {
        for (const std::string* key : {&option->name, &option->short_name, &option->alias}) {
            if (key->empty()) {
                continue;
            }
            auto held = keys.find(*key);
            ASSERT_EXIT(held == keys.end())
                << _make_error_message() << "Duplicate registered option key: " << *key << " in option "
                << held->second->name << " vs. " << option->name;
            keys.emplace(*key, option);
        }
    }

    std::unordered_map<std::string, CommandLineParser*> commands;
    for (CommandLineParser& sub : sub_parsers) {
        commands[sub.program_name] = &sub;
    }

    while (args.index < args.count) {
        const std::string arg = args.args[args.index++];
        const std::string key = key_of(arg);

        // A command word is matched on the whole argument, before options. The sub-parser shares
        // args and runs until they are used up, so everything after the command belongs to it and
        // this loop then ends.
        auto command = commands.find(arg);
        if (command != commands.end()) {
            command->second->parse(args);
            continue;
        }

        auto found = keys.find(key);
        if (found == keys.end()) {
            // With keep_unknown the argument is kept in rest_args as given, prefix included.
            ASSERT_EXIT(keep_unknown) << _make_error_message() << "Unrecognized parameter: `" << key << "`";
            rest_args.push_back(arg);
            continue;
        }

        // Records are never const objects; the set holds them as const only to keep the parser from
        // changing anything but their parse state.
        auto* option = const_cast<OptionalArgInfo*>(found->second);
        // A record found by short name or alias still needs a name, since messages and
        // option_values use it.
        ASSERT_EXIT(!option->name.empty()) << "Option name not set";
        try {
            if (option->set_var) {
                std::string value;
                // The value is the next argument if there is one and it does not look like an
                // option, otherwise empty; a non-empty allowed_values list must then contain the
                // empty text too.
                if (args.index < args.count && !looks_like_option(args.args[args.index])) {
                    value = args.args[args.index++];
                }
                const auto& allowed = option->allowed_values;
                ASSERT_EXIT(allowed.empty() ||
                            std::find(allowed.begin(), allowed.end(), value) != allowed.end())
                    << _make_error_message() << "Invalid parameter: `" << value << "`"
                    << " when parsing option: " << option->name
                    << ", Available Options are: " << _make_option_opt_vals(option);
                option->set_var(value);
            }
            // set_var runs before the callback, and each repeat of an option calls both again.
            if (option->callback) {
                option->callback();
            }
        } catch (const std::exception&) {
            // Any standard exception from set_var or the callback becomes a parse error naming the
            // key.
            EXIT_WITH << _make_error_message() << "when parsing option: " << key;
        }
        option->parsed = true;
    }

    // Only selected options are checked; since parsed lives on the record, one already parsed by
    // another parser sharing it passes here as well.
    for (OptionalArgInfo const* option : options) {
        ASSERT_EXIT(!option->required || option->parsed)
            << _make_error_message() << "Missing required option: " << option->name;
    }
}

// Maps option names to their shown values. A record without a shown default gets "unknown" only
// when with_unknown is set. Of records sharing a name, the first in set order wins.
std::unordered_map<std::string, std::string> CommandLineParser::option_values(bool with_unknown) {
    std::unordered_map<std::string, std::string> values;
    for (OptionalArgInfo const* option : options) {
        if (values.count(option->name) != 0) {
            continue;
        }
        if (option->show_default && option->show_var) {
            values[option->name] = option->show_var();
        } else if (with_unknown) {
            values[option->name] = "unknown";
        }
    }
    return values;
}

}  // namespace kestro::utils
