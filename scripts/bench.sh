#!/usr/bin/env bash
# Builds, starts the private MariaDB of the tests and runs the list
# benchmarks on SQLite and on MariaDB, then the cursor and log-book ones on
# SQLite. Each back-end prints one table of (step, ours, bare SQL, ratio,
# longest hold of the event loop). The server listens on
# TARVELO_TEST_MYSQL_PORT (33306 unless set). The other benchmarks in
# build/bench run on their own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
# Benchmarks that print RESULT<TAB>step<TAB>backend<TAB>ours_ms<TAB>bare_ms<TAB>hold_ms lines.
benches=(
  bench_list_reports
  bench_preview
)
"$root/scripts/build.sh" -DTARVELO_BUILD_BENCH=ON

export TARVELO_TEST_MYSQL_PORT=${TARVELO_TEST_MYSQL_PORT:-33306}
services="$build/bench-services"
trap '"$root/scripts/test-services.sh" stop "$services"' EXIT
"$root/scripts/test-services.sh" start "$services"
# shellcheck disable=SC1091
source "$services/env.sh"
export QT_QPA_PLATFORM=offscreen

tables=()
for backend in sqlite mariadb; do
  out="$build/bench-$backend.txt"
  "$build/bench/bench_list_load" --backend="$backend" --benchmark_color=false | tee "$out"
  tables+=("$out")
done
results=()
for b in "${benches[@]}"; do
  for backend in sqlite mariadb; do
    while IFS= read -r line; do results+=("$line"); done \
      < <("$build/bench/$b" --backend="$backend" --benchmark_color=false | grep '^RESULT')
  done
done
echo
echo "== certificate-folder scan (SQLite)"
"$build/bench/bench_certificates" --backend=sqlite
echo
echo "== cursor micro-benchmark (SQLite)"
"$build/bench/bench_db" --benchmark_color=false
echo
echo "== log book, a year's range load (SQLite)"
"$build/bench/bench_log_book" --benchmark_color=false

echo
echo "== step, backend, ours ms, bare ms, hold ms"
for b in "${benches[@]}"; do
  for backend in sqlite mariadb; do
    "$build/bench/$b" --backend="$backend" | grep '^RESULT' | cut -f2- || true
  done
done

echo
for t in "${tables[@]}"; do
  sed -n '/^[A-Za-z]*, [0-9]* gauges/,$p' "$t"
  echo
done

echo "| step | back-end | ours | bare | ratio | longest hold |"
echo "|---|---|---|---|---|---|"
for r in "${results[@]}"; do
  IFS=$'\t' read -r _ step backend ours bare hold <<<"$r"
  ratio=$(awk -v o="$ours" -v b="$bare" 'BEGIN { if (b > 0) printf "%.1fx", o / b; else print "-" }')
  echo "| $step | $backend | $ours ms | $bare ms | $ratio | $hold ms |"
done
