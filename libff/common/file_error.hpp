#ifndef LIBFF_COMMON_FILE_ERROR_HPP_
#define LIBFF_COMMON_FILE_ERROR_HPP_

#include <stdexcept>
#include <string>

namespace libff {

/// A file that could not be opened, read or written. what() is "<action> <path>: <reason>", the action
/// being "cannot open", "cannot read" or "cannot write" and the reason the system's text (e.g. "No such
/// file or directory", "Is a directory", "No space left on device") or the bound that was passed ("more
/// than <n> bytes").
class file_error : public std::runtime_error {
  public:
    file_error(const std::string& action, const std::string& path, const std::string& reason);

    /// The reason alone, for callers that word the rest of the message themselves.
    const std::string& reason() const { return reason_; }

  private:
    std::string reason_;
};

}  // namespace libff

#endif  // LIBFF_COMMON_FILE_ERROR_HPP_
