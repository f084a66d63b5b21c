#pragma once
// The exception type of the pairing layer: every text or set-up failure of mcl/ throws it.

#include <exception>
#include <string>
#include <utility>

namespace cybozu {

// Carries a fixed message such as "fp:load:0"; what() returns exactly that text.
class Exception : public std::exception {
  public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

  private:
    std::string message_;
};

}  // namespace cybozu
