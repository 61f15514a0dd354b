#!/usr/bin/env bash
# Builds, starts the private MariaDB of the tests and runs every benchmark on
# SQLite and on MariaDB, then prints one table over all of them: step,
# back-end, ours, bare SQL of the same work (each its quickest run), their
# ratio, the ratio of the median runs, the median and the worst of the
# repetitions' longest holds of the event loop, the load average at the end
# of its benchmark; its last line names the
# worst ratio and the worst hold. The server
# listens on TARVELO_TEST_MYSQL_PORT (33306 unless set). Each benchmark
# prints RESULT<TAB>step<TAB>backend<TAB>ours_ms<TAB>bare_ms<TAB>median_hold_ms<TAB>worst_hold_ms
# <TAB>ours_median_ms<TAB>bare_median_ms lines (and MEMORY<TAB>what<TAB>backend<TAB>MB lines); arguments after the
# script's name go to every benchmark (e.g. --filter=<text>). The inventory
# holds TARVELO_BENCH_GAUGES gauges (50,000 unless set), ten transactions each.
# TARVELO_BENCH_BUSY=cores (or a number) runs that many busy processes beside
# the benchmarks, as many as the machine has cores: a loaded machine.
# The hold sampler watches every run (TARVELO_BENCH_SAMPLE, 100 ms unless
# set; "off" turns it off): each benchmark's HOLD lines go to bench-holds.txt
# beside the results, and the table names each hold over 100 ms as ours or
# the machine's, with the load average at the end of its benchmark.
# TARVELO_BENCH_BUSY_DISK=1 runs a writer beside them that keeps writing and
# syncing a large file in the output folder, on the benchmarks' own disk.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

benches=(
  bench_list_load
  bench_start
  bench_global_search
  bench_stored_search
  bench_log_book
  bench_characteristics
  bench_rating
  bench_in_use
  bench_db
  bench_list_reports
  bench_preview
  bench_certificates
  bench_trvxml_import
  bench_prokal_load
  bench_decabase_load
  bench_vendrix_start
  bench_vendrix_list
  bench_vendrix_build
  bench_vendrix_check
  bench_vendrix_transfer
)

# BENCHES="bench_a bench_b" runs only those (and builds only them);
# BENCH_BACKENDS="sqlite" only those back-ends. BENCH_OUT=<folder> keeps the
# results, the inventory's copy and the server there, not in the build
# folder, so that runs on other ports (each pinned to cores of its own with
# taskset, say) can go side by side; TARVELO_BENCH_NO_BUILD=1 takes the
# build as it stands.
backends=(sqlite mariadb)
if [[ -n ${BENCH_BACKENDS:-} ]]; then read -ra backends <<<"$BENCH_BACKENDS"; fi
if [[ -n ${BENCHES:-} ]]; then read -ra benches <<<"$BENCHES"; fi
if [[ ${TARVELO_BENCH_NO_BUILD:-0} == 1 ]]; then
  :
elif [[ -n ${BENCHES:-} ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
    -DTARVELO_BUILD_BENCH=ON >/dev/null
  cmake --build "$build" --target "${benches[@]}"
else
  "$root/scripts/build.sh" -DTARVELO_BUILD_BENCH=ON
fi
out=${BENCH_OUT:-$build}
mkdir -p "$out"

export TARVELO_TEST_MYSQL_PORT=${TARVELO_TEST_MYSQL_PORT:-33306}
services="$out/bench-services"
busy=()
stop_busy() {
  local pid
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
  busy=()
}
trap 'stop_busy; "$root/scripts/test-services.sh" stop "$services"' EXIT
# A server given an inventory of that size holds its working set in memory
# (about 10 kB a gauge), as the tests' small server does not.
gauges=${TARVELO_BENCH_GAUGES:-50000}
pool=$((gauges / 100))
if ((pool < 256)); then pool=256; fi
TARVELO_TEST_MYSQL_POOL=${pool}M "$root/scripts/test-services.sh" start "$services"
busy_count=${TARVELO_BENCH_BUSY:-0}
if [[ $busy_count == cores ]]; then busy_count=$(nproc); fi
if ! [[ $busy_count =~ ^[0-9]+$ ]]; then
  echo "TARVELO_BENCH_BUSY must be \"cores\" or a number, not $busy_count" >&2
  exit 2
fi
for ((i = 0; i < busy_count; i++)); do
  bash -c 'while :; do :; done' &
  busy+=($!)
done
busy_disk=
if [[ ${TARVELO_BENCH_BUSY_DISK:-0} == 1 ]]; then
  # TARVELO_BENCH_BUSY_DISK_MB a round (64 unless set; 6144 for a writer of
  # 6 GB where the disk has room), each round synced; the file goes with the writer.
  disk_mb=${TARVELO_BENCH_BUSY_DISK_MB:-64}
  bash -c 'trap "kill \$dd 2>/dev/null; wait \$dd; rm -f \"\$1\"; exit 0" TERM
    while :; do dd if=/dev/zero of="$1" bs=1M count="$2" conv=fsync status=none & dd=$!; wait $dd; done' \
    _ "$out/bench-busy-disk" "$disk_mb" &
  busy+=($!)
  busy_disk=", the disk kept busy by a writer of ${disk_mb} MB rounds beside"
fi
# shellcheck disable=SC1091
source "$services/env.sh"
export QT_QPA_PLATFORM=offscreen
sample=${TARVELO_BENCH_SAMPLE:-100}
if [[ $sample == off ]]; then unset TARVELO_BENCH_SAMPLE; else export TARVELO_BENCH_SAMPLE=$sample; fi
# The first benchmark of a back-end generates the inventory, the others copy it.
export TARVELO_BENCH_CACHE="$out/bench-cache"
rm -rf "$TARVELO_BENCH_CACHE"

results="$out/bench-results.txt"
holds="$out/bench-holds.txt"
: >"$results"
: >"$holds"
started=$SECONDS
for backend in "${backends[@]}"; do
  for b in "${benches[@]}"; do
    echo "== $b --backend=$backend" >&2
    echo "== $b --backend=$backend" >>"$holds"
    t0=$SECONDS
    # Its error output shown as it comes but for the HOLD lines, which are
    # kept; the group ends once the copy is written.
    { "$build/bench/$b" --backend="$backend" "$@" 2>&1 1>&3 | tee "$out/bench-stderr.txt" |
      grep --line-buffered -v '^HOLD' >&2; } 3>&1 | tee -a "$results" | grep -v '^RESULT' || true
    grep '^HOLD' "$out/bench-stderr.txt" >>"$holds" || true
    # The load the benchmark met, for the table.
    printf 'LOAD\t%s\t%s\n' "$backend" "$(cut -d' ' -f1-3 /proc/loadavg)" >>"$results"
    echo "   $((SECONDS - t0)) s" >&2
  done
done
rm -rf "$TARVELO_BENCH_CACHE"

echo
echo "inventory: ${TARVELO_BENCH_GAUGES:-50000} gauges, ${busy_count} busy processes beside${busy_disk}," \
  "load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
stop_busy
awk -F'\t' -v holdsFile="$(basename "$holds")" '
  function cell(v) { return v == "-" ? "-" : sprintf(v < 10 ? "%.2f ms" : "%.1f ms", v) }
  # What the sampler made of a step: its longest hold over 100 ms and whose.
  FILENAME == ARGV[1] {
    if ($1 ~ /^== /) { split($1, w, "--backend="); backend = w[2]; next }
    if ($1 != "HOLD" || $2 ~ /^ /) next
    step = $2; sub(/ \(ours, (turn [0-9]+|launched)\)$/, "", step)
    length_ms = $3 + 0
    k = step SUBSEP backend
    if (!(k in sampled) || length_ms > sampled[k]) { sampled[k] = length_ms; whose[k] = $5 }
    next
  }
  FNR == 1 {
    print "| step | back-end | ours | bare SQL | ratio | median ratio | median hold | worst hold | load |"
    print "|---|---|---|---|---|---|---|---|---|"
    worst = -1; hold = -1
  }
  function held(h, step, backend,   k) {
    if (h == "-") return "-"
    if (h <= 100) return sprintf("%.0f ms", h)
    k = step SUBSEP backend
    if (!(k in sampled)) return sprintf("%.0f ms (not sampled)", h)
    return sprintf("%.0f ms (%s, %s)", h, whose[k], holdsFile)
  }
  $1 == "RESULT" {
    ratio = "-"
    if ($5 != "-" && $5 > 0 && $4 != "-") {
      r = $4 / $5; ratio = sprintf("%.2fx", r)
      if (r > worst) { worst = r; worstStep = $2 " (" $3 ")" }
    }
    middle = "-"
    if ($9 != "-" && $9 > 0 && $8 != "-") {
      r = $8 / $9; middle = sprintf("%.2fx", r)
      if (r > worst) { worst = r; worstStep = $2 " (" $3 ", median)" }
    }
    if ($7 != "-" && $7 > hold) { hold = $7; holdStep = $2 " (" $3 ")"; holdCell = held($7, $2, $3) }
    # The rows of a benchmark wait for the load its end met.
    pending[++p] = sprintf("| %s | %s | %s | %s | %s | %s | %s | %s |", $2, $3, cell($4), cell($5), ratio,
      middle, $6 == "-" ? "-" : sprintf("%.0f ms", $6), held($7, $2, $3))
  }
  $1 == "LOAD" {
    for (i = 1; i <= p; i++) printf "%s %s |\n", pending[i], $3
    p = 0
  }
  $1 == "MEMORY" { memory[++m] = sprintf("memory, %s (%s): %.1f MB", $2, $3, $4) }
  END {
    for (i = 1; i <= p; i++) printf "%s - |\n", pending[i]
    print ""
    for (i = 1; i <= m; i++) print memory[i]
    printf "worst ratio: %.2fx, %s; worst hold: %s, %s\n", worst, worstStep, holdCell, holdStep
  }
' "$holds" "$results"
echo "(the whole run took $((SECONDS - started)) s after the build)" >&2
