#include "prover/client/api_records.hpp"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

namespace pelm {

namespace {

using nlohmann::json;

const json& member(const json& in, const char* what, const char* key) {
    if (!in.is_object()) {
        throw std::invalid_argument(std::string(what) + " is not a JSON object but " + in.type_name());
    }
    const auto found = in.find(key);
    if (found == in.end()) {
        throw std::invalid_argument(std::string(what) + " has no member \"" + key + "\"");
    }
    return *found;
}

// Only integers that the field holds exactly: a fraction, a boolean or a value out of range would
// otherwise be cut or wrapped into another job id or size without a trace.
std::int64_t integer_member(const json& in, const char* what, const char* key, std::int64_t low,
                            std::int64_t high) {
    const json& value = member(in, what, key);
    const std::string fault = std::string(what) + " member \"" + key + "\" is not an integer in " +
                              std::to_string(low) + ".." + std::to_string(high);
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(high)) {
            throw std::invalid_argument(fault + ": " + value.dump());
        }
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < low || number > high) {
            throw std::invalid_argument(fault + ": " + value.dump());
        }
        return number;
    }
    throw std::invalid_argument(fault + " but " + (value.is_number() ? value.dump() : value.type_name()));
}

int job_id_member(const json& in, const char* what, const char* key) {
    return static_cast<int>(
        integer_member(in, what, key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

unsigned int size_member(const json& in, const char* what, const char* key) {
    return static_cast<unsigned int>(
        integer_member(in, what, key, 0, std::numeric_limits<unsigned int>::max()));
}

json witness_member(const json& in, const char* what, const char* key) {
    const json& text = member(in, what, key);
    if (!text.is_string()) {
        throw std::invalid_argument(std::string(what) + " member \"" + key + "\" is not a JSON string but " +
                                    text.type_name());
    }
    try {
        return parse_node_json(text.get_ref<const std::string&>());
    } catch (const std::exception& e) {
        throw std::invalid_argument(std::string(what) + " member \"" + key +
                                    "\" holds no usable JSON: " + e.what());
    }
}

}  // namespace

void to_json(json& out, const ProverInputRequest& request) {
    out = json{{"prover_name", request.prover_name},
               {"preferred_block_size", request.preferred_block_size},
               {"preferred_block_number", request.preferred_block_number}};
}

void to_json(json& out, const ProverOutputRequest& request) {
    out = json{{"job_id", request.job_id},
               {"block_size", request.block_size},
               {"data", request.data},
               {"public_data", request.public_data}};
}

void from_json(const json& in, ProverJob& job) {
    ProverJob read;
    read.id = job_id_member(in, "job", "id");
    read.size = size_member(in, "job", "size");
    read.witness = witness_member(in, "job", "witness");
    job = std::move(read);
}

void from_json(const json& in, ProverInputResponse& response) {
    ProverInputResponse read;
    read.job_id = job_id_member(in, "response", "job_id");
    read.block_size = size_member(in, "response", "block_size");
    read.j_witness_block = witness_member(in, "response", "j_witness_block");
    response = std::move(read);
}

JobListReading read_jobs(const json& answer, std::vector<ProverJob>& jobs, std::size_t most) {
    JobListReading reading;
    // size() and iteration agree: an array's elements, an object's member values in key order, nothing
    // of null and any other value once.
    const std::size_t entries = answer.size();
    const std::size_t read = entries < most ? entries : most;
    reading.ignored = entries - read;
    auto entry = answer.begin();
    for (std::size_t index = 0; index < read; ++index, ++entry) {
        try {
            ProverJob job;
            from_json(*entry, job);
            jobs.push_back(std::move(job));
        } catch (const std::invalid_argument& e) {
            reading.skipped.push_back("entry " + std::to_string(index) + ": " + e.what());
        }
    }
    return reading;
}

json parse_node_json(const std::string& text) {
    // The depth is counted over the brackets outside strings before the text is parsed, in one pass: the
    // JSON library's parser with a callback would count it too, but that parser scans a container again
    // after each object that ends inside it, which makes a long job list cost quadratic time. For JSON
    // text the count is exact; other text fails to parse after it anyway.
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNodeJsonDepth) {
                throw std::invalid_argument("JSON nested deeper than " + std::to_string(kMaxNodeJsonDepth) +
                                            " levels");
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return json::parse(text);
}

}  // namespace pelm
