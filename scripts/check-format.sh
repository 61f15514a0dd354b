#!/usr/bin/env bash
# Fails when a C++ file git knows (src/, tests/, bench/, fuzz/) is not as
# clang-format writes it with the committed style, and names the files.
#   check-format.sh ROOT     ROOT: the top of a git checkout
# CLANG_FORMAT names another clang-format program.
set -uo pipefail
root=${1:?the repository root}
clang_format=${CLANG_FORMAT:-clang-format}

fail() {
  echo "Format check: $*" >&2
  exit 1
}

command -v git >/dev/null || fail "git is not installed: it lists the files to check"
command -v "$clang_format" >/dev/null ||
  fail "$clang_format is not installed (scripts/install-deps.sh installs it)"
# Without a checkout of its own the list would be empty or another
# repository's, and the check would pass having checked nothing.
top=$(git -C "$root" rev-parse --show-toplevel 2>&1) ||
  fail "$root is no git checkout: the files to check come from git ls-files (git: $top)"
[ "$(cd "$top" && pwd -P)" = "$(cd "$root" && pwd -P)" ] ||
  fail "$root is not the top of its git checkout ($top is)"
[ -f "$root/.clang-format" ] || fail "$root/.clang-format is missing"

cd "$root" || exit 1
files=()
while IFS= read -r -d '' f; do
  # A file deleted but not yet committed is no longer there to check.
  [ -f "$f" ] && files+=("$f")
done < <(git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
  'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
[ ${#files[@]} -gt 0 ] || fail "git ls-files lists no C++ file under $root"

out=$(printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$clang_format" --dry-run --Werror 2>&1)
rc=$?
mapfile -t bad < <(printf '%s\n' "$out" |
  sed -n -E 's/^(.+\.(cpp|h)):[0-9]+:[0-9]+: (error|warning): .*/\1/p' | sort -u)
if [ ${#bad[@]} -gt 0 ]; then
  echo "Not as clang-format writes them (clang-format -i FILE... rewrites them):"
  printf '  %s\n' "${bad[@]}"
  fail "${#bad[@]} of ${#files[@]} file(s) differ"
fi
# Any other failure: a style it cannot read, a file it cannot open.
if [ $rc -ne 0 ]; then
  printf '%s\n' "$out" | head -40
  fail "clang-format failed (exit $rc)"
fi
echo "Format check: all ${#files[@]} C++ files are as clang-format writes them"
