#ifndef PROVER_CLIENT_API_RESULT_HPP_
#define PROVER_CLIENT_API_RESULT_HPP_

#include <functional>
#include <string>
#include <utility>

namespace pelm {

/// Why a request to a rollup node produced no value: a text for the log.
using Err = std::string;

/// The outcome of a request that yields a value of type T: either an error text or the value. The
/// receiver calls it with an Err and a T of its own; it fills one of them and says which by its result.
/// Copying a Result copies the text or value it holds. Thread-compatible (a const Result may be read by
/// several threads at once).
template <typename T>
class Result {
  public:
    /// A failed outcome carrying `error`.
    explicit Result(Err error)
        : fill_([error = std::move(error)](Err& error_out, T&) {
              error_out = error;
              return false;
          }) {}

    /// A successful outcome carrying `value`.
    explicit Result(T value)
        : fill_([value = std::move(value)](Err&, T& value_out) {
              value_out = value;
              return true;
          }) {}

    /// Copies the error text into `error` and returns false, or copies the value into `value` and
    /// returns true. The other argument is left as it was.
    bool operator()(Err& error, T& value) const { return fill_(error, value); }

  private:
    std::function<bool(Err&, T&)> fill_;
};

}  // namespace pelm

#endif  // PROVER_CLIENT_API_RESULT_HPP_
