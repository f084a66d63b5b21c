// pelm_node: the proving service. Parses the command line, then runs the three front ends (HTTP proof
// service, local file prover, node client) on threads of their own until each has ended. SIGINT or
// SIGTERM starts the orderly stop; a second one only logs that the stop is under way.
//
// Exit status: 0 when every front end ended without error, after a stop too; 1 when one ended by an
// error: the HTTP service could not listen, a local witness file was not proved (also when the stop
// left it unproved), or a front end ended with an exception other than the stop's (the node client
// without a device or with a bad url, ...). Such an exception also stops the other front ends; the other
// errors end only their own front end. The command-line parser ends the process with 255 after the help and
// with 1 after a command-line error.
//
// SIGXFSZ is ignored: a write past a file-size limit (ulimit -f, systemd's LimitFSIZE) then fails with
// "File too large" as an error of the file that met it (a key file, a kept proof) instead of ending the
// process without a word.

#include <omp.h>

#include <atomic>
#include <csignal>
#include <functional>

#include "kestro/utils/cmd_parser.hpp"
#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/stop_signal_watcher.hpp"
#include "kestro/utils/thread.hpp"
#include "prover/client/client.hpp"
#include "prover/local/generator.hpp"
#include "prover/server/service.hpp"
#include "prover/service_options.hpp"

namespace {

constexpr char kDescription[] =
    "\nProver Command Line for Pelm\n\nAn integral prover tools, supports remote call,\nlocal config "
    "settings, connection with pelm_hub, ...etc.\n    ";
constexpr char kFooter[] = "pelm_node: the GPU prover of Pelm";

// Runs one front end and records in `failed` whether it ended by an error: a false result, or an
// exception other than the stop's InterruptError. The exception goes on to the thread runner, which logs
// it and starts the stop.
void run_front_end(const std::function<bool()>& front_end, std::atomic<bool>& failed) {
    try {
        if (!front_end()) {
            failed.store(true);
        }
    } catch (const kestro::utils::InterruptError&) {
        throw;
    } catch (...) {
        failed.store(true);
        throw;
    }
}

bool run_node_client() {
    pelm::client::run_prover_client();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGXFSZ, SIG_IGN);
    omp_set_nested(1);
    omp_set_max_active_levels(5);

    kestro::utils::CommandLineParser& parser = kestro::utils::CommandLineParser::Global();
    parser.program_name = "pelm_node";
    parser.description = kDescription;
    parser.option_add_all().option_enable_help();
    parser.footer = kFooter;
    parser.parse(argc, const_cast<const char**>(argv));
    pelm::validate_service_options();

    // Before any other thread exists, so that every thread inherits the blocked signals. Destroyed
    // after the front ends have been joined: a stop that a signal started has then finished too.
    const kestro::utils::StopSignalWatcher stop_signals;
    std::atomic<bool> failed{false};
    {
        kestro::utils::AutoJoinThread server(
            kestro::utils::interruptible_thread(run_front_end, pelm::server::start_server, std::ref(failed)));
        kestro::utils::AutoJoinThread local(kestro::utils::interruptible_thread(
            run_front_end, pelm::local::local_generator, std::ref(failed)));
        kestro::utils::AutoJoinThread client(
            kestro::utils::interruptible_thread(run_front_end, run_node_client, std::ref(failed)));
        kestro::utils::register_thread(server.thread(), "proof-server");
        kestro::utils::register_thread(local.thread(), "proof-local");
        kestro::utils::register_thread(client.thread(), "proof-client");
    }
    return failed.load() ? 1 : 0;
}
