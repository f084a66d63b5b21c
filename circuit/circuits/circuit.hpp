#ifndef CIRCUIT_CIRCUITS_CIRCUIT_HPP_
#define CIRCUIT_CIRCUITS_CIRCUIT_HPP_

#include <string>

#include <nlohmann/json.hpp>

#include "ethsnarks/src/ethsnarks.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"

namespace pelm {

/// A block circuit as the prover service drives it: built once on a fresh protoboard of its own (the
/// constructor allocates the block-level variables), completed by one generateConstraints, then filled by
/// generateWitness once per proof over an assignment that the caller has reset (every variable 0, the
/// constant one 1). The order of allocations and constraints fixes the proving and verification keys.
/// One thread at a time uses a circuit; it is neither copied nor moved, since gadgets keep references to
/// its variables.
class Circuit : public libsnark::gadget<ethsnarks::FieldT> {
  public:
    Circuit(ethsnarks::ProtoboardT& pb, const std::string& annotation)
        : libsnark::gadget<ethsnarks::FieldT>(pb, annotation) {}
    Circuit(const Circuit&) = delete;
    Circuit& operator=(const Circuit&) = delete;
    virtual ~Circuit() = default;

    /// Adds every slot and every constraint of a block of `blockSize` transaction slots (at least one).
    /// Called exactly once, right after construction. Throws kestro::utils::InterruptError when the
    /// process stops meanwhile; the half-built circuit is then discarded.
    virtual void generateConstraints(unsigned int blockSize) = 0;

    /// Fills every variable from one block witness JSON. False when the witness does not fit the circuit
    /// (another number of transactions); malformed JSON throws. Constraints are not checked here: the
    /// caller tests satisfaction afterwards.
    virtual bool generateWitness(const nlohmann::json& witness) = 0;

    /// The kind of block this circuit proves (0 for the universal block).
    virtual int getBlockType() const = 0;

    /// The number of transaction slots given to generateConstraints.
    virtual unsigned int getBlockSize() const = 0;

    /// Writes the circuit's size to standard output.
    virtual void printInfo() const = 0;

    /// The block's public-data bits in publication order: bit 8k is the most significant bit of byte k.
    /// Complete once generateConstraints has run; their values are set by generateWitness.
    virtual const ethsnarks::VariableArrayT& getPublicDataBits() const = 0;
};

}  // namespace pelm

#endif  // CIRCUIT_CIRCUITS_CIRCUIT_HPP_
