/*
 * Builds the value handlers behind OptionalArgInfo::bind_var. Each set_var_func returns a setter
 * closure that parses an option's text into the bound variable, and each show_var_func returns a
 * printer that renders that variable's current value. The closures capture the variable by
 * reference, so it must outlive the record. Numbers are read by stream extraction, with an added
 * sign check for unsigned types. Only int and unsigned int are instantiated here, to match the
 * extern declarations in the header.
 */
#include "kestro/utils/option.hpp"

#include <cctype>
#include <sstream>
#include <type_traits>

#include "kestro/utils/failure.hpp"
#include "kestro/utils/string.hpp"

namespace kestro::utils {

namespace {

// The type label used in the parse-failure report; only the two instantiated number types have
// one.
template <class T>
struct NumberTypeName;
template <>
struct NumberTypeName<int> {
    static constexpr const char* value = "int";
};
template <>
struct NumberTypeName<unsigned int> {
    static constexpr const char* value = "uint32_t";
};

// Stream extraction of an unsigned number accepts a minus sign and wraps the value around; a
// negative text must not become a huge positive setting.
template <class T>
bool negative_text(const std::string& text) {
    if constexpr (std::is_signed_v<T>) {
        return false;
    } else {
        // The text is trimmed first so that a text such as "  -5" is still caught, because
        // extraction also skips leading blanks.
        const std::string body = kestro::string::trim(text);
        return !body.empty() && body[0] == '-';
    }
}

}  // namespace

OptionalArgInfo::Setter OptionalArgInfo::BoolHandler::set_var_func(bool& var) {
    return [&var](const std::string& text) {
        if (text.empty() || text == "true" || text == "1") {
            var = true;
        } else if (text == "false" || text == "0") {
            var = false;
        } else {
            ERROR_THROW << "Unrecognized parameter: `" << text << "` for type boolean";
        }
    };
}

OptionalArgInfo::Printer OptionalArgInfo::BoolHandler::show_var_func(const bool& var) {
    return [&var]() { return std::string(var ? "true" : "false"); };
}

template <class T>
OptionalArgInfo::Setter OptionalArgInfo::ArithmeticHandler<T>::set_var_func(T& var) {
    return [&var](const std::string& text) {
        std::istringstream iss(text);
        T value{};
        iss >> value;
        // Zero is let through, since "-0" reads as 0. Only a nonzero value read from a negative
        // text is refused, because that value has wrapped around to a huge number.
        if (!iss.fail() && negative_text<T>(text) && value != 0) {
            iss.setstate(std::ios::failbit);
        }
        VALIDATE(!iss.fail()) << "Unrecognized parameter: `" << text << "` for type "
                              << NumberTypeName<T>::value;
        var = value;
    };
}

template <class T>
OptionalArgInfo::Printer OptionalArgInfo::ArithmeticHandler<T>::show_var_func(const T& var) {
    return [&var]() { return std::to_string(var); };
}

template struct OptionalArgInfo::ArithmeticHandler<int>;
template struct OptionalArgInfo::ArithmeticHandler<unsigned int>;

OptionalArgInfo::Setter OptionalArgInfo::StringHandler::set_var_func(std::string& var) {
    return [&var](const std::string& text) { var = text; };
}

OptionalArgInfo::Printer OptionalArgInfo::StringHandler::show_var_func(const std::string& var) {
    return [&var]() { return var; };
}

OptionalArgInfo::Setter OptionalArgInfo::ArrayHandler::set_var_func(std::vector<std::string>& var) {
    // Each occurrence appends, so repeating the option accumulates values, and nothing clears
    // earlier or default elements.
    return [&var](const std::string& text) { var.push_back(text); };
}

OptionalArgInfo::Printer OptionalArgInfo::ArrayHandler::show_var_func(const std::vector<std::string>& var) {
    return [&var]() { return kestro::string::join(var, ","); };
}

template <class T>
OptionalArgInfo& OptionalArgInfo::optional_values(const std::vector<T>& values) {
    for (const T& value : values) {
        // Values go through stream formatting, so allowed_values holds the decimal text a user
        // must type; for example, -3 becomes "-3".
        allowed_values.push_back(kestro::string::to_string(value));
    }
    return *this;
}

template OptionalArgInfo& OptionalArgInfo::optional_values<int>(const std::vector<int>&);

}  // namespace kestro::utils
