#ifndef CIRCUIT_UTILS_PUBLIC_DATA_LAYOUT_HPP_
#define CIRCUIT_UTILS_PUBLIC_DATA_LAYOUT_HPP_

#include <cstddef>

#include "libff/common/invariant.hpp"

namespace pelm {

// The public data of a block of N slots: a header, then one record per slot, published in two parts. The
// circuit lays it out as bits and the native block tools as bytes, both through groupRecordParts, so the
// two cannot disagree.

/// Header bytes: the accounts roots before and after the block (32 each), the timestamp, the number of
/// conditional transactions and the operator account id (4 each), all big-endian.
constexpr std::size_t PUBLIC_DATA_HEADER_SIZE = 76;
/// Bytes of one slot's record: its transaction type code, then 67 bytes of data availability.
constexpr std::size_t TX_DATA_AVAILABILITY_SIZE = 68;
/// Bytes of every record that go to the first part; the other 39 go to the second.
constexpr std::size_t TX_DATA_AVAILABILITY_FIRST_PART_SIZE = 29;

/// Bytes of the public data of a block of `numSlots` slots: 76 + 68N.
constexpr std::size_t publicDataSize(std::size_t numSlots) {
    return PUBLIC_DATA_HEADER_SIZE + numSlots * TX_DATA_AVAILABILITY_SIZE;
}

/// The public data from the header followed by the `numSlots` records in slot order (`data`, `unit`
/// elements per byte: 8 for a list of bits, 1 for bytes): the header, then bytes 0 to 28 of every record
/// slot by slot, then bytes 29 to 67 of every record slot by slot. A `data` of another size than
/// publicDataSize(numSlots) × unit is a process-ending check: our own code builds both. Copies elements
/// only.
template <class Array>
Array groupRecordParts(const Array& data, std::size_t numSlots, std::size_t unit) {
    libff::enforce_invariant(data.size() == publicDataSize(numSlots) * unit,
                             "data.size() == publicDataSize(numSlots) * unit");
    const std::size_t header = PUBLIC_DATA_HEADER_SIZE * unit;
    const std::size_t record = TX_DATA_AVAILABILITY_SIZE * unit;
    const std::size_t firstPart = TX_DATA_AVAILABILITY_FIRST_PART_SIZE * unit;
    Array grouped(data.begin(), data.begin() + header);
    grouped.reserve(data.size());
    for (std::size_t j = 0; j < numSlots; ++j) {
        const auto start = data.begin() + header + j * record;
        grouped.insert(grouped.end(), start, start + firstPart);
    }
    for (std::size_t j = 0; j < numSlots; ++j) {
        const auto start = data.begin() + header + j * record;
        grouped.insert(grouped.end(), start + firstPart, start + record);
    }
    return grouped;
}

}  // namespace pelm

#endif  // CIRCUIT_UTILS_PUBLIC_DATA_LAYOUT_HPP_
