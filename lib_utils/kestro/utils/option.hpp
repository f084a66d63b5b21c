#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kestro::utils {

namespace details {
// Maps a bound variable's type to the value handler of OptionalArgInfo (specialised below).
template <class T>
struct OptionHandler;
}  // namespace details

// One command-line option. A record holds no value of its own: `set_var` parses a value text into the
// variable it was bound to, `show_var` prints that variable, `callback` runs after the setter. The
// bound variable must outlive the record (in practice it is a namespace-scope variable). Records are
// written only before any worker thread exists and are read-only afterwards; no lock.
class OptionalArgInfo {
  public:
    using Setter = std::function<void(const std::string&)>;
    using Printer = std::function<std::string()>;

    // A record with long name `name` and every other field at its default.
    explicit OptionalArgInfo(std::string name) : name(std::move(name)) {}

    std::string name;        // long name, written after "--"
    std::string short_name;  // written after "-"; empty means none
    std::string alias;       // second long name; empty means none
    std::string help;
    std::string group;  // help group; empty is the section "OPTIONS"
    unsigned long priority = 50;
    std::string value_name;  // placeholder after the names in the help
    bool show_default = false;
    bool required = false;
    bool parsed = false;                      // set once the parser processed the option; never cleared
    bool enabled = false;                     // consulted only on the parser's built-in help option
    std::vector<std::string> allowed_values;  // empty means any value
    Setter set_var;                           // empty: the option takes no value
    Printer show_var;
    std::function<void()> callback;

    // "", "true", "1" store true; "false", "0" store false; anything else is an ERROR_THROW report
    // ("Unrecognized parameter: `text` for type boolean", std::runtime_error), nothing stored.
    struct BoolHandler {
        static Setter set_var_func(bool& var);
        static Printer show_var_func(const bool& var);
    };

    // Formatted stream extraction of one number (leading white space skipped, trailing text ignored).
    // No digits or a value out of range is a VALIDATE report ("Unrecognized parameter: `text` for type
    // int|uint32_t", std::runtime_error), nothing stored. For unsigned int a negative number is refused
    // the same way instead of being wrapped around. Provided for int and unsigned int.
    template <class T>
    struct ArithmeticHandler {
        static Setter set_var_func(T& var);
        static Printer show_var_func(const T& var);
    };

    // Stores the text unchanged.
    struct StringHandler {
        static Setter set_var_func(std::string& var);
        static Printer show_var_func(const std::string& var);
    };

    // Appends the text as one new element per occurrence; prints the elements joined with ",".
    struct ArrayHandler {
        static Setter set_var_func(std::vector<std::string>& var);
        static Printer show_var_func(const std::vector<std::string>& var);
    };

    // Replaces set_var and show_var with those of the handler for T (bool, int, unsigned int,
    // std::string, std::vector<std::string>); every other field is untouched. Returns the record.
    template <class T>
    OptionalArgInfo& bind_var(T& var);

    // Appends the decimal text of each value to allowed_values, in order. Provided for int.
    template <class T>
    OptionalArgInfo& optional_values(const std::vector<T>& values);
};

namespace details {
template <>
struct OptionHandler<bool> {
    using type = OptionalArgInfo::BoolHandler;
};
template <>
struct OptionHandler<int> {
    using type = OptionalArgInfo::ArithmeticHandler<int>;
};
template <>
struct OptionHandler<unsigned int> {
    using type = OptionalArgInfo::ArithmeticHandler<unsigned int>;
};
template <>
struct OptionHandler<std::string> {
    using type = OptionalArgInfo::StringHandler;
};
template <>
struct OptionHandler<std::vector<std::string>> {
    using type = OptionalArgInfo::ArrayHandler;
};
}  // namespace details

template <class T>
OptionalArgInfo& OptionalArgInfo::bind_var(T& var) {
    using Handler = typename details::OptionHandler<T>::type;
    set_var = Handler::set_var_func(var);
    show_var = Handler::show_var_func(var);
    return *this;
}

extern template struct OptionalArgInfo::ArithmeticHandler<int>;
extern template struct OptionalArgInfo::ArithmeticHandler<unsigned int>;
extern template OptionalArgInfo& OptionalArgInfo::optional_values<int>(const std::vector<int>&);

}  // namespace kestro::utils
