#!/usr/bin/env bash
# The main job: installs what is missing, builds, then proves a rollup block witness with the local file
# prover of pelm_node, verifies the proof and checks the public data against the expected values.
#
# Usage: scripts/run.sh [witness.json [expected.json]]
#   witness.json   block witness (default: examples/block_8.json)
#   expected.json  {"public_data": hex, "public_input": decimal} to compare with (default: the witness's
#                  name with .expected.json, when that file exists)
# Environment: PELM_BUILD_DIR (default build), PELM_KEY_DIR (default conf), where keys are generated on the
# first run of a block size and loaded afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${PELM_BUILD_DIR:-$root/build}
key_dir=${PELM_KEY_DIR:-$root/conf}
witness=$(realpath "${1:-$root/examples/block_8.json}")
expected=${2:-${witness%.json}.expected.json}

"$root/scripts/build.sh" "$build_dir"

out_dir=$build_dir/run
mkdir -p "$out_dir"
log=$out_dir/pelm_node.log
stdout=$out_dir/pelm_node.out
rm -f "$log" "$stdout"

echo "run: proving $witness (keys in $key_dir)"
start=$(date +%s.%N)
status=0
"$build_dir/prover/pelm_node" --local --local-fpath "$witness" --verify \
  --key-dir "$key_dir" --init-key true --log-file "$log" --log-color false >"$stdout" || status=$?
end=$(date +%s.%N)

# The local prover logs the proof and the public data; write them to files of their own and compare them
# with the expected values.
python3 - "$log" "$stdout" "$out_dir" "$expected" "$start" "$end" "$status" <<'EOF'
import json, os, re, sys

log_path, stdout_path, out_dir, expected_path, start, end, status = sys.argv[1:]
log = open(log_path, encoding="utf-8", errors="replace").read()
stdout = open(stdout_path, encoding="utf-8", errors="replace").read()


def fail(message):
    print("run: " + message)
    print("run: log in " + log_path)
    sys.exit(1)


marker = "Proof generate succeed with "
at = log.find(marker)
if at < 0:
    errors = [line for line in log.splitlines() if " ERROR " in line or " FATAL " in line]
    fail("no proof was made" + (": " + errors[-1].strip() if errors else ""))
proof, _ = json.JSONDecoder().raw_decode(log[at + len(marker):])
public_data = re.search(r"Public data: ([0-9a-f]+)", log).group(1)
verified = "Proof verified succeed" in log

proof_path = os.path.join(out_dir, "proof.json")
public_data_path = os.path.join(out_dir, "public_data.hex")
with open(proof_path, "w") as f:
    json.dump(proof, f, indent=1)
    f.write("\n")
with open(public_data_path, "w") as f:
    f.write(public_data + "\n")

print("run: proof        " + proof_path)
print("run: public data  " + public_data_path + " (%d bytes)" % (len(public_data) // 2))
print("run: proof verified with the block size's verification key: " + ("yes" if verified else "NO"))
elapsed = re.findall(r"Elapsed time:\s*([0-9.]+) ms", stdout)
if elapsed:
    print("run: proof time %.1f s; whole run %.1f s (keys generated or loaded, circuit built, witness "
          "checked)" % (float(elapsed[-1]) / 1000, float(end) - float(start)))
ok = verified and status == "0"
if os.path.exists(expected_path):
    want = json.load(open(expected_path))
    same_data = want["public_data"] == public_data
    same_input = int(proof["input"][0], 16) == int(want["public_input"])
    print("run: public data and public input as expected (" + expected_path + "): " +
          ("yes" if same_data and same_input else "NO"))
    ok = ok and same_data and same_input
sys.exit(0 if ok else 1)
EOF
