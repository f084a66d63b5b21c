#ifndef CIRCUIT_UTILS_JSON_PATH_HPP_
#define CIRCUIT_UTILS_JSON_PATH_HPP_

#include <cstddef>
#include <string>

namespace pelm {

/// Where a reader is inside a JSON document, kept as a chain of stack values so that descending costs
/// nothing; the text is only built when an error needs it. A path refers to its parent and to its key's
/// characters, so it must not outlive either: build it as a local or a temporary while descending.
class JsonPath {
  public:
    /// The document itself.
    JsonPath() = default;

    /// The member `name` of the object at this path; `name` must live as long as the returned path.
    JsonPath key(const char* name) const { return JsonPath(this, name, 0); }
    /// The element `index` of the array at this path.
    JsonPath element(std::size_t index) const { return JsonPath(this, nullptr, index); }

    bool is_root() const { return parent_ == nullptr; }
    /// The member name of a path made by key(); nullptr for the root and for array elements.
    const char* name() const { return name_; }
    /// Members joined by '.', elements as "[i]": "tx_witness[3].witness.balance_update_from.proof";
    /// empty for the root.
    std::string text() const;

  private:
    JsonPath(const JsonPath* parent, const char* name, std::size_t index)
        : parent_(parent), name_(name), index_(index) {}

    const JsonPath* parent_ = nullptr;
    const char* name_ = nullptr;
    std::size_t index_ = 0;
};

}  // namespace pelm

#endif  // CIRCUIT_UTILS_JSON_PATH_HPP_
