/*
 * Renders the help screen of a CommandLineParser. make_help first checks the column settings. It
 * then writes a usage line underlined with '=', the wrapped description, one block per option
 * group and an optional footer. Each option row joins three texts built by the _make_option_*
 * helpers (names, shown default with a REQUIRED mark, and description with allowed values), padded
 * to name_column, default_column and desc_column, and broken onto a new line when a text overruns
 * the next column. _make_message does the wrapping against max_column, and make_help also writes
 * ranks for newly seen groups into group_order.
 */
#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include "kestro/utils/cmd_parser.hpp"
#include "kestro/utils/failure.hpp"
#include "kestro/utils/string.hpp"

namespace kestro::utils {

// The short name comes first, then the long name and the alias, joined by ", ", with value_name
// after a space; name "help" with short name "h" gives "-h, --help".
std::string CommandLineParser::_make_option_name(OptionalArgInfo const* option) {
    std::vector<std::string> names;
    if (!option->short_name.empty()) {
        names.push_back(opt_short_prefix + option->short_name);
    }
    if (!option->name.empty()) {
        names.push_back(opt_long_prefix + option->name);
    }
    if (!option->alias.empty()) {
        names.push_back(opt_long_prefix + option->alias);
    }
    std::string text = kestro::string::join(names, ", ");
    if (!option->value_name.empty()) {
        text += " " + option->value_name;
    }
    return text;
}

// Empty when nothing applies; the leading '=' or space lets the text follow the padding directly.
// show_var is read only when show_default is also set.
std::string CommandLineParser::_make_option_default(OptionalArgInfo const* option) {
    std::string text;
    if (option->show_default && option->show_var) {
        text += "=" + option->show_var();
    }
    if (option->required) {
        text += " REQUIRED";
    }
    return text;
}

std::string CommandLineParser::_make_option_opt_vals(OptionalArgInfo const* option) {
    return "{" + kestro::string::join(option->allowed_values, ",") + "}";
}

// Allowed values form their own first line ahead of the help text, e.g. "Options: {a,b};\n<help>";
// _make_message later splits on that newline and indents the help under it.
std::string CommandLineParser::_make_option_desc(OptionalArgInfo const* option) {
    std::string text;
    if (!option->allowed_values.empty()) {
        text = "Options: " + _make_option_opt_vals(option) + ";\n";
    }
    return text + option->help;
}

// The '=' underline is as long as the usage line. [OPTIONS] reflects only the selected options
// set, not the built-in help option.
std::string CommandLineParser::_make_usage() {
    std::string line = "Usage: " + program_name;
    if (!program_name.empty()) {
        line += " ";
    }
    if (!options.empty()) {
        line += "[OPTIONS]";
    }
    return line + "\n" + std::string(line.size(), '=');
}

// With format_text off the text passes through unwrapped. Otherwise each trimmed line is cut every
// width - indent characters, ignoring word boundaries, and pieces and lines are joined by a
// newline plus indent spaces, so the caller must already stand at column indent. E.g. width 10,
// indent 4, "abcdefghij" gives "abcdef\n    ghij". A width not above indent leaves lines uncut.
std::string CommandLineParser::_make_message(const std::string& text, int indent, int width) {
    if (!format_text) {
        return text;
    }
    const std::string trimmed = kestro::string::trim(text);
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (true) {
        const std::string::size_type end = trimmed.find('\n', start);
        lines.push_back(trimmed.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    const std::string separator = "\n" + std::string(std::max(indent, 0), ' ');
    const long piece = static_cast<long>(width) - indent;
    std::vector<std::string> out;
    for (const std::string& raw : lines) {
        const std::string line = kestro::string::trim(raw);
        if (piece <= 0 || line.empty()) {
            out.push_back(line);
            continue;
        }
        std::vector<std::string> pieces;
        for (std::string::size_type at = 0; at < line.size();
             at += static_cast<std::string::size_type>(piece)) {
            pieces.push_back(line.substr(at, static_cast<std::string::size_type>(piece)));
        }
        out.push_back(kestro::string::join(pieces, separator));
    }
    return kestro::string::join(out, separator);
}

// Prefix of every parse error: it names the help option by all its spellings and ends in a tab so
// the detail follows on an indented line.
std::string CommandLineParser::_make_error_message() {
    return "CMD parsed error, print " + _make_option_name(&help_option) + " for more usage\n\t";
}

std::string CommandLineParser::make_help() {
    // The padding below relies on this order, and desc_column + 5 < max_column leaves at least six
    // characters per wrapped description piece.
    KESTRO_ASSERT_EXIT(name_column + 5, <, default_column)
        << _make_error_message() << "Option default value column must larger than name";
    KESTRO_ASSERT_EXIT(default_column, <, desc_column)
        << _make_error_message() << "Option description column must larger than default val";
    KESTRO_ASSERT_EXIT(desc_column + 5, <, max_column)
        << _make_error_message() << "Option max column must larger than description column";

    std::ostringstream out;
    out << _make_usage() << "\n";
    if (!description.empty()) {
        out << "  " << _make_message(description, 2, static_cast<int>(max_column)) << "\n";
    }

    // groups keeps each group once; members collects each group's options.
    std::vector<std::string> groups;
    std::map<std::string, std::vector<OptionalArgInfo const*>> members;
    for (OptionalArgInfo const* option : options) {
        if (members.count(option->group) == 0) {
            groups.push_back(option->group);
        }
        members[option->group].push_back(option);
    }
    // emplace keeps existing ranks, so only groups without one get 50: the unnamed group (10)
    // comes first, named groups next by name, "logs" (100) last. This writes into group_order, so
    // building help changes the parser.
    for (const std::string& group : groups) {
        group_order.emplace(group, 50);
    }
    std::sort(groups.begin(), groups.end(), [this](const std::string& a, const std::string& b) {
        const int rank_a = group_order.at(a);
        const int rank_b = group_order.at(b);
        return rank_a != rank_b ? rank_a < rank_b : a < b;
    });

    // Positions are signed: a name longer than a column must give "no padding", not a huge count.
    const long name_col = static_cast<long>(name_column);
    const long default_col = static_cast<long>(default_column);
    const long desc_col = static_cast<long>(desc_column);
    for (const std::string& group : groups) {
        std::vector<OptionalArgInfo const*>& records = members[group];
        // Within a group, lower priority comes first, then name order.
        std::sort(records.begin(), records.end(), [](OptionalArgInfo const* a, OptionalArgInfo const* b) {
            return a->priority != b->priority ? a->priority < b->priority : a->name < b->name;
        });
        out << "\n" << (group.empty() ? std::string("OPTIONS") : group) << ":\n";
        for (OptionalArgInfo const* option : records) {
            out << std::string(static_cast<std::string::size_type>(name_col), ' ');
            long position = name_col;
            const std::string names = _make_option_name(option);
            out << names;
            position += static_cast<long>(names.size());

            const std::string value = _make_option_default(option);
            // If the names reach past the default column, a non-empty default moves to a new line
            // at that column; an empty one adds nothing and position stays past the column.
            if (default_col - position > 0) {
                out << std::string(static_cast<std::string::size_type>(default_col - position), ' ');
                position = default_col;
            } else if (!value.empty()) {
                out << "\n" << std::string(static_cast<std::string::size_type>(default_col), ' ');
                position = default_col;
            }
            out << value;
            position += static_cast<long>(value.size());

            const std::string desc = _make_option_desc(option);
            // Same rule for the description; passing desc_column as the indent keeps its wrapped
            // continuation lines under its first line.
            if (desc_col - position > 0) {
                out << std::string(static_cast<std::string::size_type>(desc_col - position), ' ');
            } else if (!desc.empty()) {
                out << "\n" << std::string(static_cast<std::string::size_type>(desc_col), ' ');
            }
            out << _make_message(desc, static_cast<int>(desc_column), static_cast<int>(max_column)) << "\n";
        }
    }

    if (!footer.empty()) {
        // The dash rule is as long as the whole footer text, any newlines included.
        out << "\n" << std::string(footer.size(), '-') << "\n" << footer << "\n";
    }
    return out.str();
}

}  // namespace kestro::utils
