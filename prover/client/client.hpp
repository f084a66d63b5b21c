#ifndef PROVER_CLIENT_CLIENT_HPP_
#define PROVER_CLIENT_CLIENT_HPP_

#include "prover/client/node_list.hpp"

// The node client front end: polls rollup nodes for jobs, proves them in batches of one job per CUDA
// device through the process-wide engine, and publishes each proof to the node that handed out its job.
namespace pelm::client {

/// The number of device slots: the largest number of jobs proved at one time. Set once by
/// run_prover_client, before any job thread exists; 1 until then.
extern int pool_size;

/// Body of the thread "proof-client". Returns at once when the option `client` is not set. Otherwise:
/// checks every `url` (parse_node_url), takes the device count (GetGPUDeviceCount) as pool_size and raises
/// `number` to it, logs the device survey, prepares the engine's pool of `block-size` with one prover per
/// device, creates one Node per `url` (NodeList, shut down by the stop procedure), creates `save-dir` when
/// missing, and then polls (run_poll_cycle) until the stop: after a poll without a job it logs INFO "Server
/// no matched job size: " + `block-size` + ", wait ..." and waits `cycle-wait` milliseconds
/// (interruptibly); after one with jobs it polls again at once.
///
/// Never returns once enabled: it ends with kestro::utils::InterruptError when the stop procedure has
/// begun (after every job thread has ended and every proof still with a publisher has been kept), or with
/// another exception when it cannot start: std::invalid_argument naming the url for a `url` that
/// parse_node_url refuses, before anything else; std::runtime_error when there is no CUDA device (no node
/// is asked for a job); std::logic_error when `block-size` is 0 (failed check "0 < block_size"); and what
/// building the engine's pool throws. Run it through kestro::utils::interruptible_thread, whose runner
/// logs such an exception at ERROR and starts the stop.
void run_prover_client();

/// One poll and its work: require_prover_job over the nodes' clients with the options `name`, `block-size`
/// and `number`; when it yields jobs, writes their witness copies first when `save-dir` is set, then runs
/// the jobs in batches of pool_size, job k of a batch on device slot k, each on a thread of its own running
/// run_prover_job with the Node that handed out the list; a batch is joined before the next one starts.
/// The job threads hand their proofs to the node's publisher, so neither a batch nor the next poll waits
/// for a request to a node. Returns whether there were jobs; every job thread has ended when it returns or
/// throws. Throws what require_prover_job throws, and kestro::utils::InterruptError when the stop began
/// before a job was started (no later job of the list starts).
bool run_poll_cycle(NodeList& nodes);

}  // namespace pelm::client

#endif  // PROVER_CLIENT_CLIENT_HPP_
