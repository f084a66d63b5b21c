/*
 * Builds the text by walking up to the root: root.key("a").element(2).key("b") gives "a[2].b", and
 * an element just under the root gives "[i]".
 */
#include "circuit/utils/json_path.hpp"

namespace pelm {

std::string JsonPath::text() const {
    if (is_root()) {
        return std::string();
    }
    std::string text = parent_->text();
    if (name_ == nullptr) {
        text += '[' + std::to_string(index_) + ']';
    } else {
        if (!text.empty()) {
            text += '.';
        }
        text += name_;
    }
    return text;
}

}  // namespace pelm
