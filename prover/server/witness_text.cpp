#include "prover/server/witness_text.hpp"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "kestro/utils/string.hpp"
#include "prover/server/error_text.hpp"
#include "prover/server/json_fault.hpp"

namespace pelm::server {

namespace {

using nlohmann::json;

// What the standard library allocates for the parts of a parsed value (64-bit, with the allocator's
// header and rounding): a map and its members, a vector and its elements (with room to grow into), a
// string object and its characters beyond the inline ones.
constexpr uint64_t kObject = 64;
constexpr uint64_t kObjectMember = 96;
constexpr uint64_t kArray = 48;
constexpr uint64_t kArrayElement = 48;
constexpr uint64_t kStringObject = 48;
constexpr size_t kInlineCharacters = 15;

uint64_t characters(size_t length) {
    return length > kInlineCharacters ? length + 32 : 0;
}

// Adds up the estimate as the parser reports what it read, and ends the parse once it passes `limit`.
class MemoryEstimate {
  public:
    explicit MemoryEstimate(uint64_t limit) : limit_(limit) {}

    bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
        const bool in_array = !containers_.empty() && containers_.back();
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                add((in_array ? kArrayElement : 0) +
                    (event == json::parse_event_t::object_start ? kObject : kArray));
                containers_.push_back(event == json::parse_event_t::array_start);
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                containers_.pop_back();
                break;
            case json::parse_event_t::key:
                add(kObjectMember + characters(parsed.get_ref<const std::string&>().size()));
                break;
            case json::parse_event_t::value:
                add((in_array ? kArrayElement : 0) +
                    (parsed.is_string()
                         ? kStringObject + characters(parsed.get_ref<const std::string&>().size())
                         : 0));
                break;
        }
        return true;
    }

  private:
    void add(uint64_t bytes) {
        used_ += bytes;
        if (used_ > limit_) {
            throw std::runtime_error("the witness text would take more than " +
                                     std::to_string(kWitnessMemoryPerByte) +
                                     " bytes of memory per byte once parsed");
        }
    }

    const uint64_t limit_;
    uint64_t used_ = 0;
    // Whether each container open at the point of the parse is an array.
    std::vector<bool> containers_;
};

// Bytes of the text at its fault that a refusal quotes.
constexpr size_t kQuoted = 24;

// The refusal of `text` for `fault`: where the fault is (line and column, both from 1, columns in bytes)
// and the first bytes from there on.
std::string refusal(std::string_view text, const JsonFault& fault) {
    const std::string_view before = text.substr(0, fault.offset);
    const size_t line_start = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    const std::string_view quoted = text.substr(fault.offset, kQuoted);
    std::string message = "the witness text is not JSON: " + std::string(fault.reason) + " at line " +
                          std::to_string(std::count(before.begin(), before.end(), '\n') + 1) + ", column " +
                          std::to_string(fault.offset - line_start + 1);
    if (!quoted.empty()) {
        message += ": '" + kestro::string::escape_control(std::string(quoted)) + "'";
        if (fault.offset + quoted.size() < text.size()) {
            message += "...";
        }
    }
    return message;
}

}  // namespace

json parse_witness_text(const std::string& text) {
    MemoryEstimate estimate(kWitnessMemoryFloor + kWitnessMemoryPerByte * text.size());
    if (const std::optional<JsonFault> fault = find_json_fault(text)) {
        // A short text keeps the JSON library's own message, which can quote all of it. A NUL byte ends
        // the library's input, so it may find nothing wrong.
        const bool at_nul = fault->offset < text.size() && text[fault->offset] == '\0';
        if (text.size() <= kMaxErrorText && !at_nul) {
            [[maybe_unused]] const json parsed = json::parse(text, std::ref(estimate));
        }
        throw std::runtime_error(refusal(text, *fault));
    }
    return json::parse(text, std::ref(estimate));
}

}  // namespace pelm::server
