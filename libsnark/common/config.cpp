#include "libsnark/common/config.hpp"

#include <cmath>
#include <stdexcept>

#include <omp.h>

namespace libsnark {

Config::Config() : num_threads(static_cast<uint32_t>(omp_get_max_threads())) {}

namespace {

// Integers and booleans go through the JSON library, which also raises its type error for every other
// kind of value. Floating-point values are truncated and wrapped here, because a direct cast of a value
// outside the 32-bit range would be undefined. A negative number is refused rather than wrapped into a
// huge setting.
uint32_t to_u32(const nlohmann::json& v, const char* key) {
    if (v.is_number_float() && !std::isfinite(v.get<double>())) {
        throw std::invalid_argument(std::string("config: \"") + key + "\" is not a finite number");
    }
    const bool negative = v.is_number_float()
                              ? v.get<double>() < 0
                              : v.is_number_integer() && !v.is_number_unsigned() && v.get<int64_t>() < 0;
    if (negative) {
        throw std::out_of_range(std::string("config: \"") + key + "\" must not be negative, got " + v.dump());
    }
    if (!v.is_number_float()) {
        return v.get<uint32_t>();
    }
    constexpr double two32 = 4294967296.0;
    return static_cast<uint32_t>(std::fmod(std::trunc(v.get<double>()), two32));
}

void read_u32(const nlohmann::json& j, const char* key, uint32_t& field) {
    const auto it = j.find(key);
    if (it != j.end()) {
        field = to_u32(*it, key);
    }
}

void read_bool(const nlohmann::json& j, const char* key, bool& field) {
    const auto it = j.find(key);
    if (it != j.end()) {
        field = it->get<bool>();
    }
}

}  // namespace

void from_json(const nlohmann::json& j, Config& config) {
    if (!j.is_object()) {
        return;
    }
    read_u32(j, "num_threads", config.num_threads);
    read_bool(j, "smt", config.smt);
    if (const auto it = j.find("fft"); it != j.end()) {
        config.fft = it->get<std::string>();
    }
    if (const auto it = j.find("radixes"); it != j.end()) {
        // Converting to a list of JSON values raises the library's "type must be array" error for
        // anything but an array, before the field is touched.
        const auto elements = it->get<std::vector<nlohmann::json>>();
        std::vector<uint32_t> radixes;
        radixes.reserve(elements.size());
        for (const auto& e : elements) {
            radixes.push_back(to_u32(e, "radixes"));
        }
        config.radixes = std::move(radixes);
    }
    read_bool(j, "swapAB", config.swapAB);
    read_u32(j, "multi_exp_c", config.multi_exp_c);
    read_u32(j, "multi_exp_prefetch_locality", config.multi_exp_prefetch_locality);
    read_u32(j, "prefetch_stride", config.prefetch_stride);
    read_u32(j, "multi_exp_look_ahead", config.multi_exp_look_ahead);
}

}  // namespace libsnark
