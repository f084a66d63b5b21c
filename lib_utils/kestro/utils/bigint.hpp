#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <utility>

// The largest integer whose square fits in a signed 64-bit integer; products of magnitudes up to it
// take one machine multiplication.
constexpr long long FLOOR_SQRT_LLONG_MAX = 3037000499LL;

// A signed integer of unbounded size held as decimal digit text (most significant first, no leading
// zeros, zero is "0" with sign '+'). A value type: copies are deep, no operation changes its operands,
// and a compound assignment that throws leaves its target unchanged. Not synchronised: a value may be
// read by many threads at once but written by one. Operations allocate.
class BigInt {
  public:
    // Zero.
    BigInt();
    BigInt(const BigInt& other);
    // The value of a 64-bit integer (the smallest one included).
    BigInt(const long long& number);
    // An optional '+' or '-' followed by decimal digits; the empty text or a sign alone is zero.
    // Anything else throws std::invalid_argument "Expected an integer, got '<text>'".
    explicit BigInt(const std::string& text);

    BigInt& operator=(const BigInt& other);
    BigInt& operator=(const long long& number);
    BigInt& operator=(const std::string& text);

    BigInt operator+() const;
    BigInt operator-() const;

    BigInt operator+(const BigInt& other) const;
    BigInt operator-(const BigInt& other) const;
    BigInt operator*(const BigInt& other) const;
    // Quotient truncated toward zero; a zero divisor throws std::logic_error "Attempted division by zero".
    BigInt operator/(const BigInt& other) const;
    // Remainder with the sign of the dividend; a zero divisor throws as division does.
    BigInt operator%(const BigInt& other) const;
    BigInt operator+(const long long& other) const;
    BigInt operator-(const long long& other) const;
    BigInt operator*(const long long& other) const;
    BigInt operator/(const long long& other) const;
    BigInt operator%(const long long& other) const;
    BigInt operator+(const std::string& other) const;
    BigInt operator-(const std::string& other) const;
    BigInt operator*(const std::string& other) const;
    BigInt operator/(const std::string& other) const;
    BigInt operator%(const std::string& other) const;

    BigInt& operator+=(const BigInt& other);
    BigInt& operator-=(const BigInt& other);
    BigInt& operator*=(const BigInt& other);
    BigInt& operator/=(const BigInt& other);
    BigInt& operator%=(const BigInt& other);
    BigInt& operator+=(const long long& other);
    BigInt& operator-=(const long long& other);
    BigInt& operator*=(const long long& other);
    BigInt& operator/=(const long long& other);
    BigInt& operator%=(const long long& other);
    BigInt& operator+=(const std::string& other);
    BigInt& operator-=(const std::string& other);
    BigInt& operator*=(const std::string& other);
    BigInt& operator/=(const std::string& other);
    BigInt& operator%=(const std::string& other);

    BigInt& operator++();
    BigInt& operator--();
    BigInt operator++(int);
    BigInt operator--(int);

    bool operator<(const BigInt& other) const;
    bool operator>(const BigInt& other) const;
    bool operator<=(const BigInt& other) const;
    bool operator>=(const BigInt& other) const;
    bool operator==(const BigInt& other) const;
    bool operator!=(const BigInt& other) const;
    bool operator<(const long long& other) const;
    bool operator>(const long long& other) const;
    bool operator<=(const long long& other) const;
    bool operator>=(const long long& other) const;
    bool operator==(const long long& other) const;
    bool operator!=(const long long& other) const;
    bool operator<(const std::string& other) const;
    bool operator>(const std::string& other) const;
    bool operator<=(const std::string& other) const;
    bool operator>=(const std::string& other) const;
    bool operator==(const std::string& other) const;
    bool operator!=(const std::string& other) const;

    // "-" + digits for negative values, the digits otherwise.
    std::string to_string() const;
    // The value as int, long, long long; out of range throws std::out_of_range "stoi", "stol", "stoll".
    int to_int() const;
    long to_long() const;
    long long to_long_long() const;

    friend std::ostream& operator<<(std::ostream& out, const BigInt& number);
    // Reads one white-space delimited word; a word that is not an integer throws as the text constructor.
    friend std::istream& operator>>(std::istream& in, BigInt& number);
    friend BigInt abs(const BigInt& number);

  private:
    std::string value;  // magnitude
    char sign;          // '+' or '-'
};

BigInt operator+(const long long& lhs, const BigInt& rhs);
BigInt operator-(const long long& lhs, const BigInt& rhs);
BigInt operator*(const long long& lhs, const BigInt& rhs);
BigInt operator/(const long long& lhs, const BigInt& rhs);
BigInt operator%(const long long& lhs, const BigInt& rhs);
BigInt operator+(const std::string& lhs, const BigInt& rhs);
BigInt operator-(const std::string& lhs, const BigInt& rhs);
BigInt operator*(const std::string& lhs, const BigInt& rhs);
BigInt operator/(const std::string& lhs, const BigInt& rhs);
BigInt operator%(const std::string& lhs, const BigInt& rhs);

bool operator<(const long long& lhs, const BigInt& rhs);
bool operator>(const long long& lhs, const BigInt& rhs);
bool operator<=(const long long& lhs, const BigInt& rhs);
bool operator>=(const long long& lhs, const BigInt& rhs);
bool operator==(const long long& lhs, const BigInt& rhs);
bool operator!=(const long long& lhs, const BigInt& rhs);
bool operator<(const std::string& lhs, const BigInt& rhs);
bool operator>(const std::string& lhs, const BigInt& rhs);
bool operator<=(const std::string& lhs, const BigInt& rhs);
bool operator>=(const std::string& lhs, const BigInt& rhs);
bool operator==(const std::string& lhs, const BigInt& rhs);
bool operator!=(const std::string& lhs, const BigInt& rhs);

// The value with sign '+'.
BigInt abs(const BigInt& number);

// base^exp. A negative exponent gives the truncated reciprocal power: 0 when |base| > 1, 1 for base 1,
// and (-1)^exp for base -1. Zero to a negative power throws std::logic_error "Cannot divide by zero",
// zero to the power 0 throws std::logic_error "Zero cannot be raised to zero".
BigInt pow(const BigInt& base, int exp);
BigInt pow(const long long& base, int exp);
BigInt pow(const std::string& base, int exp);

// The integer square root rounded down; a negative value throws std::invalid_argument
// "Cannot compute square root of a negative integer".
BigInt sqrt(const BigInt& number);

// 10^n.
BigInt big_pow10(size_t n);

// Helpers on magnitude texts.
// True when every character is a digit (also for the empty text).
bool is_valid_number(const std::string& text);
// Drops leading '0' characters; a text of zeros or an empty text becomes "0".
void strip_leading_zeroes(std::string& text);
void add_leading_zeroes(std::string& text, size_t n);
void add_trailing_zeroes(std::string& text, size_t n);
// (larger, smaller) of two magnitudes, the smaller padded with leading zeros to the larger's length;
// of two equal texts `b` counts as the larger.
std::pair<std::string, std::string> get_larger_and_smaller(const std::string& a, const std::string& b);
// (quotient, remainder) of two non-negative values by repeated addition of the divisor (for the small
// quotients of long division); the divisor must be positive.
std::pair<BigInt, BigInt> divide(const BigInt& dividend, const BigInt& divisor);
