/*
 * Arbitrary-precision signed integers, each kept as a decimal digit string without leading zeroes
 * plus a '+' or '-' sign. The operators convert long long and string operands to BigInt, settle
 * zero and the signs themselves, and pass bare digit strings to the magnitude helpers in the
 * anonymous namespace. Those helpers expect canonical text, where a lone "0" is the only string
 * that may start with '0'. Products and quotients small enough for long long are computed
 * natively. Larger ones go through Karatsuba splitting and schoolbook long division, which calls
 * back into BigInt and the repeated-addition divide once per digit.
 */
#include "kestro/utils/bigint.hpp"

#include <istream>
#include <ostream>
#include <stdexcept>

namespace {

// Magnitude comparison: the longer text is larger, equal lengths compare digit by digit.
int compare_magnitudes(const std::string& a, const std::string& b) {
    // Correct only for canonical strings: a leading zero would make a smaller number look longer,
    // and so larger.
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool fits_in(const std::string& magnitude, const std::string& bound) {
    return compare_magnitudes(magnitude, bound) <= 0;
}

// Magnitudes at most kLlongMaxText, the decimal text of LLONG_MAX, parse with std::stoll without
// throwing out_of_range. kFloorSqrtText is the bound under which multiply_magnitudes multiplies
// both factors as long long.
const std::string kFloorSqrtText = std::to_string(FLOOR_SQRT_LLONG_MAX);
const std::string kLlongMaxText = "9223372036854775807";

// get_larger_and_smaller pads the shorter operand with zeroes so the digits line up. For example,
// 95 + 7 adds "95" and "07" from the right: 5+7 = 12 writes 2 and carries 1, then 9+0+1 = 10
// writes 0 and carries 1, and the carry is prepended, giving "102".
std::string add_magnitudes(const std::string& a, const std::string& b) {
    const auto [larger, smaller] = get_larger_and_smaller(a, b);
    std::string sum(larger.size(), '0');
    int carry = 0;
    for (size_t i = larger.size(); i-- > 0;) {
        const int digit = (larger[i] - '0') + (smaller[i] - '0') + carry;
        sum[i] = static_cast<char>('0' + digit % 10);
        carry = digit / 10;
    }
    if (carry != 0) {
        sum.insert(sum.begin(), static_cast<char>('0' + carry));
    }
    return sum;
}

// minuend - subtrahend for minuend >= subtrahend.
std::string subtract_magnitudes(const std::string& minuend, std::string subtrahend) {
    // Padding aligns the digits. The precondition minuend >= subtrahend keeps the size difference
    // from wrapping and leaves no borrow after the first digit.
    add_leading_zeroes(subtrahend, minuend.size() - subtrahend.size());
    std::string difference(minuend.size(), '0');
    int borrow = 0;
    for (size_t i = minuend.size(); i-- > 0;) {
        int digit = (minuend[i] - '0') - (subtrahend[i] - '0') - borrow;
        borrow = digit < 0 ? 1 : 0;
        digit += 10 * borrow;
        difference[i] = static_cast<char>('0' + digit);
    }
    // A shorter result keeps zeroes at its front here. For example, 100 - 1 gives "099", which is
    // returned as "99".
    strip_leading_zeroes(difference);
    return difference;
}

std::string multiply_magnitudes(const std::string& a, const std::string& b) {
    if (a == "0" || b == "0") {
        return "0";
    }
    if (a == "1") {
        return b;
    }
    if (b == "1") {
        return a;
    }
    // Both factors are small enough to multiply as long long.
    if (fits_in(a, kFloorSqrtText) && fits_in(b, kFloorSqrtText)) {
        return std::to_string(std::stoll(a) * std::stoll(b));
    }
    // Karatsuba: split both at the same place, three half-size products.
    const auto [larger, smaller] = get_larger_and_smaller(a, b);
    // The operands are split at the same digit position: each value is high·10^shift + low. For
    // example, 1234·5678 gives larger "5678" and smaller "1234", so half = 2 and shift = 2, with
    // highs 56 and 12 and lows 78 and 34.
    const size_t half = larger.size() / 2;
    const size_t shift = larger.size() - half;
    // A low half such as "08" from "5008" must become "8" before compare_magnitudes and the
    // recursive calls see it, since they need canonical text.
    auto part = [](const std::string& text, size_t from, size_t count) {
        std::string digits = text.substr(from, count);
        strip_leading_zeroes(digits);
        return digits;
    };
    const std::string high1 = part(larger, 0, half);
    const std::string low1 = part(larger, half, shift);
    const std::string high2 = part(smaller, 0, half);
    const std::string low2 = part(smaller, half, shift);
    std::string high = multiply_magnitudes(high1, high2);
    const std::string low = multiply_magnitudes(low1, low2);
    // mid = (h1+l1)(h2+l2) - h1·h2 - l1·l2 = h1·l2 + l1·h2, which is never negative, so both
    // subtractions meet their precondition. In the example: 134·46 = 6164, and 6164 - 672 - 2652 =
    // 2840.
    std::string mid = subtract_magnitudes(
        subtract_magnitudes(multiply_magnitudes(add_magnitudes(high1, low1), add_magnitudes(high2, low2)),
                            high),
        low);
    // Appending zeroes multiplies by powers of ten. In the example: 6720000 + 284000 + 2652 =
    // 7006652.
    add_trailing_zeroes(high, 2 * shift);
    add_trailing_zeroes(mid, shift);
    std::string product = add_magnitudes(add_magnitudes(high, mid), low);
    strip_leading_zeroes(product);
    return product;
}

// (quotient, remainder) of two magnitudes, divisor not zero.
std::pair<std::string, std::string> divide_magnitudes(const std::string& dividend,
                                                      const std::string& divisor) {
    // Both values are non-negative magnitudes that fit long long, so native / and % give the exact
    // quotient and remainder.
    if (fits_in(dividend, kLlongMaxText) && fits_in(divisor, kLlongMaxText)) {
        const long long a = std::stoll(dividend);
        const long long b = std::stoll(divisor);
        return {std::to_string(a / b), std::to_string(a % b)};
    }
    if (compare_magnitudes(dividend, divisor) < 0) {
        return {"0", dividend};
    }
    // Schoolbook long division: one quotient digit (0..9) per dividend digit.
    const BigInt divisor_value(divisor);
    std::string quotient;
    BigInt remainder;
    // Before each step the remainder is below the divisor, so remainder·10 + digit stays below
    // 10·divisor. That keeps each quotient from divide a single digit, 0 through 9.
    for (const char digit : dividend) {
        remainder = remainder * 10LL + static_cast<long long>(digit - '0');
        const auto [q, r] = divide(remainder, divisor_value);
        quotient += q.to_string();
        remainder = r;
    }
    // The early dividend digits produce leading zero digits in the quotient, which are removed
    // here.
    strip_leading_zeroes(quotient);
    return {quotient, remainder.to_string()};
}

}  // namespace

// Empty text passes, because the loop runs zero times. The string constructor then turns "" and a
// lone sign into zero.
bool is_valid_number(const std::string& text) {
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Empty text and all-zero text both become "0", so results keep the canonical form.
void strip_leading_zeroes(std::string& text) {
    const size_t first = text.find_first_not_of('0');
    if (first == std::string::npos) {
        text = "0";
    } else {
        text.erase(0, first);
    }
}

void add_leading_zeroes(std::string& text, size_t n) {
    text.insert(0, n, '0');
}

void add_trailing_zeroes(std::string& text, size_t n) {
    text.append(n, '0');
}

// On equal magnitudes b is returned as the larger. The smaller one comes back zero-padded to the
// same length for the digit-by-digit loops.
std::pair<std::string, std::string> get_larger_and_smaller(const std::string& a, const std::string& b) {
    std::string larger = b;
    std::string smaller = a;
    if (compare_magnitudes(a, b) > 0) {
        std::swap(larger, smaller);
    }
    add_leading_zeroes(smaller, larger.size() - smaller.size());
    return {larger, smaller};
}

// Adds the divisor until the running total reaches the dividend, so the time grows with the
// quotient. Long division calls it only for single digits. A dividend below the divisor yields
// quotient 0 and the dividend as the remainder.
std::pair<BigInt, BigInt> divide(const BigInt& dividend, const BigInt& divisor) {
    // Repeated addition never reaches the dividend with a divisor that is not positive.
    if (divisor <= 0LL) {
        throw std::invalid_argument("divide: the divisor must be positive");
    }
    BigInt quotient = 1LL;
    BigInt total = divisor;
    while (total < dividend) {
        ++quotient;
        total += divisor;
    }
    // The total passed the dividend, so one fewer multiple fits. For example, divide(17, 5)
    // reaches total 20 with quotient 4, then returns 3 and 17 - 15 = 2.
    if (total > dividend) {
        --quotient;
        return {quotient, dividend - (total - divisor)};
    }
    return {quotient, BigInt()};
}

BigInt::BigInt() : value("0"), sign('+') {}

BigInt::BigInt(const BigInt& other) = default;

// std::to_string writes a negative number with a leading '-', which is erased. No negation is
// done, so LLONG_MIN converts without overflow.
BigInt::BigInt(const long long& number) : sign(number < 0 ? '-' : '+') {
    value = std::to_string(number);
    if (number < 0) {
        value.erase(0, 1);
    }
}

// Accepts an optional '+' or '-' followed by digits only. Any other character throws
// invalid_argument.
BigInt::BigInt(const std::string& text) : value("0"), sign('+') {
    const bool signed_text = !text.empty() && (text[0] == '+' || text[0] == '-');
    std::string digits = signed_text ? text.substr(1) : text;
    if (!is_valid_number(digits)) {
        throw std::invalid_argument("Expected an integer, got '" + text + "'");
    }
    strip_leading_zeroes(digits);
    value = digits;
    // "-0" and "-000" get sign '+', so zero has a single representation; == and < rely on that.
    sign = (signed_text && text[0] == '-' && value != "0") ? '-' : '+';
}

BigInt& BigInt::operator=(const BigInt& other) = default;
BigInt& BigInt::operator=(const long long& number) {
    return *this = BigInt(number);
}
BigInt& BigInt::operator=(const std::string& text) {
    return *this = BigInt(text);
}

BigInt BigInt::operator+() const {
    return *this;
}

// Negating zero leaves it '+', keeping the single zero form.
BigInt BigInt::operator-() const {
    BigInt negated = *this;
    if (value != "0") {
        negated.sign = sign == '+' ? '-' : '+';
    }
    return negated;
}

BigInt BigInt::operator+(const BigInt& other) const {
    // Zero has sign '+' whatever it came from, so it must not reach the sign dispatch below.
    if (other.value == "0") {
        return *this;
    }
    if (value == "0") {
        return other;
    }
    // On mixed signs, + and - hand the case to each other with the second operand negated. a +
    // (-b) becomes a - b, with both magnitudes added.
    if (sign != other.sign) {
        return *this - (-other);
    }
    BigInt sum;
    sum.value = add_magnitudes(value, other.value);
    sum.sign = sign;
    return sum;
}

BigInt BigInt::operator-(const BigInt& other) const {
    // These zero checks stop the hand-off between + and - from looping. Negated zero stays '+', so
    // its sign would never match a negative operand.
    if (other.value == "0") {
        return *this;
    }
    if (value == "0") {
        return -other;
    }
    if (sign != other.sign) {
        return *this + (-other);
    }
    // Same signs: the difference of the magnitudes, negated when the subtrahend is further from zero.
    BigInt difference;
    // For example, 3 - 5 gives magnitude 2 with its sign flipped to '-'. And (-3) - (-5) gives 2
    // with '-' flipped to '+'.
    const int order = compare_magnitudes(value, other.value);
    if (order == 0) {
        return difference;
    }
    if (order > 0) {
        difference.value = subtract_magnitudes(value, other.value);
        difference.sign = sign;
    } else {
        difference.value = subtract_magnitudes(other.value, value);
        difference.sign = sign == '+' ? '-' : '+';
    }
    return difference;
}

BigInt BigInt::operator*(const BigInt& other) const {
    BigInt product;
    product.value = multiply_magnitudes(value, other.value);
    // The result is '+' for zero or for equal signs, so (-3)·0 is the canonical zero.
    product.sign = (product.value == "0" || sign == other.sign) ? '+' : '-';
    return product;
}

BigInt BigInt::operator/(const BigInt& other) const {
    if (other.value == "0") {
        throw std::logic_error("Attempted division by zero");
    }
    BigInt quotient;
    // The quotient of the magnitudes truncates toward zero. For example, -7 / 2 gives 3 and then
    // sign '-', so the result is -3.
    quotient.value = divide_magnitudes(value, other.value).first;
    quotient.sign = (quotient.value == "0" || sign == other.sign) ? '+' : '-';
    return quotient;
}

BigInt BigInt::operator%(const BigInt& other) const {
    if (other.value == "0") {
        throw std::logic_error("Attempted division by zero");
    }
    BigInt remainder;
    // The remainder takes the dividend's sign: -7 % 2 is -1 and 7 % -2 is 1. This matches a == (a
    // / b)·b + a % b for the quotient above.
    remainder.value = divide_magnitudes(value, other.value).second;
    remainder.sign = remainder.value == "0" ? '+' : sign;
    return remainder;
}

// The long long and string forms convert and delegate. The string forms throw invalid_argument on
// malformed text.
BigInt BigInt::operator+(const long long& other) const {
    return *this + BigInt(other);
}
BigInt BigInt::operator-(const long long& other) const {
    return *this - BigInt(other);
}
BigInt BigInt::operator*(const long long& other) const {
    return *this * BigInt(other);
}
BigInt BigInt::operator/(const long long& other) const {
    return *this / BigInt(other);
}
BigInt BigInt::operator%(const long long& other) const {
    return *this % BigInt(other);
}
BigInt BigInt::operator+(const std::string& other) const {
    return *this + BigInt(other);
}
BigInt BigInt::operator-(const std::string& other) const {
    return *this - BigInt(other);
}
BigInt BigInt::operator*(const std::string& other) const {
    return *this * BigInt(other);
}
BigInt BigInt::operator/(const std::string& other) const {
    return *this / BigInt(other);
}
BigInt BigInt::operator%(const std::string& other) const {
    return *this % BigInt(other);
}

// Each compound form computes a new value with the binary operator and assigns it.
BigInt& BigInt::operator+=(const BigInt& other) {
    return *this = *this + other;
}
BigInt& BigInt::operator-=(const BigInt& other) {
    return *this = *this - other;
}
BigInt& BigInt::operator*=(const BigInt& other) {
    return *this = *this * other;
}
BigInt& BigInt::operator/=(const BigInt& other) {
    return *this = *this / other;
}
BigInt& BigInt::operator%=(const BigInt& other) {
    return *this = *this % other;
}
BigInt& BigInt::operator+=(const long long& other) {
    return *this = *this + other;
}
BigInt& BigInt::operator-=(const long long& other) {
    return *this = *this - other;
}
BigInt& BigInt::operator*=(const long long& other) {
    return *this = *this * other;
}
BigInt& BigInt::operator/=(const long long& other) {
    return *this = *this / other;
}
BigInt& BigInt::operator%=(const long long& other) {
    return *this = *this % other;
}
BigInt& BigInt::operator+=(const std::string& other) {
    return *this = *this + other;
}
BigInt& BigInt::operator-=(const std::string& other) {
    return *this = *this - other;
}
BigInt& BigInt::operator*=(const std::string& other) {
    return *this = *this * other;
}
BigInt& BigInt::operator/=(const std::string& other) {
    return *this = *this / other;
}
BigInt& BigInt::operator%=(const std::string& other) {
    return *this = *this % other;
}

// The increment and decrement go through += 1 and -= 1, so they pass through the zero and sign
// handling of + and -.
BigInt& BigInt::operator++() {
    return *this += 1LL;
}
BigInt& BigInt::operator--() {
    return *this -= 1LL;
}

BigInt BigInt::operator++(int) {
    BigInt before = *this;
    ++*this;
    return before;
}

BigInt BigInt::operator--(int) {
    BigInt before = *this;
    --*this;
    return before;
}

// Comparing the sign and the digit text is exact only because both are canonical.
bool BigInt::operator==(const BigInt& other) const {
    return sign == other.sign && value == other.value;
}
bool BigInt::operator!=(const BigInt& other) const {
    return !(*this == other);
}

// A negative value is below any value signed '+', zero included. Among negatives, the larger
// magnitude is the smaller value.
bool BigInt::operator<(const BigInt& other) const {
    if (sign != other.sign) {
        return sign == '-';
    }
    const int order = compare_magnitudes(value, other.value);
    return sign == '+' ? order < 0 : order > 0;
}

// Derived from < and ==, so all the orderings agree with one another.
bool BigInt::operator>(const BigInt& other) const {
    return !(*this < other) && !(*this == other);
}
bool BigInt::operator<=(const BigInt& other) const {
    return *this < other || *this == other;
}
bool BigInt::operator>=(const BigInt& other) const {
    return !(*this < other);
}
bool BigInt::operator<(const long long& other) const {
    return *this < BigInt(other);
}
bool BigInt::operator>(const long long& other) const {
    return *this > BigInt(other);
}
bool BigInt::operator<=(const long long& other) const {
    return *this <= BigInt(other);
}
bool BigInt::operator>=(const long long& other) const {
    return *this >= BigInt(other);
}
bool BigInt::operator==(const long long& other) const {
    return *this == BigInt(other);
}
bool BigInt::operator!=(const long long& other) const {
    return *this != BigInt(other);
}
bool BigInt::operator<(const std::string& other) const {
    return *this < BigInt(other);
}
bool BigInt::operator>(const std::string& other) const {
    return *this > BigInt(other);
}
bool BigInt::operator<=(const std::string& other) const {
    return *this <= BigInt(other);
}
bool BigInt::operator>=(const std::string& other) const {
    return *this >= BigInt(other);
}
bool BigInt::operator==(const std::string& other) const {
    return *this == BigInt(other);
}
bool BigInt::operator!=(const std::string& other) const {
    return *this != BigInt(other);
}

std::string BigInt::to_string() const {
    return sign == '-' ? "-" + value : value;
}
// The std::sto* calls throw out_of_range when the value does not fit the target type.
int BigInt::to_int() const {
    return std::stoi(to_string());
}
long BigInt::to_long() const {
    return std::stol(to_string());
}
long long BigInt::to_long_long() const {
    return std::stoll(to_string());
}

std::ostream& operator<<(std::ostream& out, const BigInt& number) {
    if (number.sign == '-') {
        out << '-';
    }
    return out << number.value;
}

// Reads one whitespace-delimited word. On a failed read the number is unchanged; on malformed text
// the constructor throws.
std::istream& operator>>(std::istream& in, BigInt& number) {
    std::string word;
    if (in >> word) {
        number = BigInt(word);
    }
    return in;
}

BigInt operator+(const long long& lhs, const BigInt& rhs) {
    return BigInt(lhs) + rhs;
}
BigInt operator-(const long long& lhs, const BigInt& rhs) {
    return BigInt(lhs) - rhs;
}
BigInt operator*(const long long& lhs, const BigInt& rhs) {
    return BigInt(lhs) * rhs;
}
BigInt operator/(const long long& lhs, const BigInt& rhs) {
    return BigInt(lhs) / rhs;
}
BigInt operator%(const long long& lhs, const BigInt& rhs) {
    return BigInt(lhs) % rhs;
}
BigInt operator+(const std::string& lhs, const BigInt& rhs) {
    return BigInt(lhs) + rhs;
}
BigInt operator-(const std::string& lhs, const BigInt& rhs) {
    return BigInt(lhs) - rhs;
}
BigInt operator*(const std::string& lhs, const BigInt& rhs) {
    return BigInt(lhs) * rhs;
}
BigInt operator/(const std::string& lhs, const BigInt& rhs) {
    return BigInt(lhs) / rhs;
}
BigInt operator%(const std::string& lhs, const BigInt& rhs) {
    return BigInt(lhs) % rhs;
}

bool operator<(const long long& lhs, const BigInt& rhs) {
    return BigInt(lhs) < rhs;
}
bool operator>(const long long& lhs, const BigInt& rhs) {
    return BigInt(lhs) > rhs;
}
bool operator<=(const long long& lhs, const BigInt& rhs) {
    return BigInt(lhs) <= rhs;
}
bool operator>=(const long long& lhs, const BigInt& rhs) {
    return BigInt(lhs) >= rhs;
}
bool operator==(const long long& lhs, const BigInt& rhs) {
    return BigInt(lhs) == rhs;
}
bool operator!=(const long long& lhs, const BigInt& rhs) {
    return BigInt(lhs) != rhs;
}
bool operator<(const std::string& lhs, const BigInt& rhs) {
    return BigInt(lhs) < rhs;
}
bool operator>(const std::string& lhs, const BigInt& rhs) {
    return BigInt(lhs) > rhs;
}
bool operator<=(const std::string& lhs, const BigInt& rhs) {
    return BigInt(lhs) <= rhs;
}
bool operator>=(const std::string& lhs, const BigInt& rhs) {
    return BigInt(lhs) >= rhs;
}
bool operator==(const std::string& lhs, const BigInt& rhs) {
    return BigInt(lhs) == rhs;
}
bool operator!=(const std::string& lhs, const BigInt& rhs) {
    return BigInt(lhs) != rhs;
}

BigInt abs(const BigInt& number) {
    BigInt magnitude = number;
    magnitude.sign = '+';
    return magnitude;
}

// 10^n as the digit "1" followed by n zeroes.
BigInt big_pow10(size_t n) {
    return BigInt("1" + std::string(n, '0'));
}

// With a negative exponent the result is 1/base^|exp| truncated toward zero. That is 0 for |base|
// > 1, and exact for |base| = 1.
BigInt pow(const BigInt& base, int exp) {
    if (exp < 0) {
        if (base == 0LL) {
            throw std::logic_error("Cannot divide by zero");
        }
        if (abs(base) > 1LL) {
            return BigInt();
        }
        // |base| is 1: 1/base^|exp| is exact.
        return (base < 0LL && exp % 2 != 0) ? BigInt(-1LL) : BigInt(1LL);
    }
    if (exp == 0) {
        if (base == 0LL) {
            throw std::logic_error("Zero cannot be raised to zero");
        }
        return BigInt(1LL);
    }
    // Square-and-multiply. For example, pow(3, 5) multiplies result by 3 at exp 5, squares to 9
    // and then 81 as exp drops to 2 and then 1, and returns 81·3 = 243.
    BigInt result = 1LL;
    BigInt square = base;
    while (exp != 1) {
        if (exp % 2 != 0) {
            result *= square;
        }
        square *= square;
        exp /= 2;
    }
    return square * result;
}

BigInt pow(const long long& base, int exp) {
    return pow(BigInt(base), exp);
}
BigInt pow(const std::string& base, int exp) {
    return pow(BigInt(base), exp);
}

BigInt sqrt(const BigInt& number) {
    if (number < 0LL) {
        throw std::invalid_argument("Cannot compute square root of a negative integer");
    }
    if (number == 0LL) {
        return BigInt();
    }
    // Newton's iteration from a start at or above the root decreases strictly until it reaches the
    // root rounded down; the first step that does not decrease marks it.
    const size_t digits = number.to_string().size();
    // number < 10^digits, so 10^ceil(digits / 2) is above the root. For example, 10 starts at
    // estimate 10, then steps to 5 and 3; the next step, (3 + 3) / 2 = 3, does not decrease, so 3
    // is returned.
    BigInt estimate = big_pow10((digits + 1) / 2);
    while (true) {
        const BigInt next = (number / estimate + estimate) / 2LL;
        if (next >= estimate) {
            return estimate;
        }
        estimate = next;
    }
}
