#include "prover/server/witness_text.hpp"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <vector>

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

}  // namespace

json parse_witness_text(const std::string& text) {
    MemoryEstimate estimate(kWitnessMemoryFloor + kWitnessMemoryPerByte * text.size());
    return json::parse(text, std::ref(estimate));
}

}  // namespace pelm::server
