#!/usr/bin/env bash
# The README's lists name what the build makes: the libraries of the CMake
# package and the programs that `cmake --install` installs, and the benchmark
# programs of bench/. A target added or removed without its README line fails.
# Arguments: build directory, README, the benchmark targets (";"-separated,
# empty when the benchmarks are not built).
set -euo pipefail
build=$1; readme=$2; benches=${3:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/linescope-lists-XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0

# Two sorted lists, one name a line; says what one has and the other lacks.
compare() {   # what, built list, README list
  local missing extra
  missing=$(comm -23 <(sort -u <<<"$2") <(sort -u <<<"$3") | sed '/^$/d')
  extra=$(comm -13 <(sort -u <<<"$2") <(sort -u <<<"$3") | sed '/^$/d')
  if [ -n "$missing" ]; then
    echo "README lists no $1 $(tr '\n' ' ' <<<"$missing")(built: $(tr '\n' ' ' <<<"$2"))" >&2
    status=1
  fi
  if [ -n "$extra" ]; then
    echo "README lists $1 that the build does not make: $(tr '\n' ' ' <<<"$extra")" >&2
    status=1
  fi
}

cmake --install "$build" --prefix "$work/usr" >/dev/null
libdir=$(dirname "$(find "$work/usr" -name libbasetext.so -print -quit)")
installed_libs=$(find "$libdir" -maxdepth 1 -name 'lib*.so' -printf '%f\n' | sed 's/^lib//; s/\.so$//')
installed_programs=$(find "$work/usr/bin" -maxdepth 1 -type f -printf '%f\n' 2>/dev/null || true)

# The names of the README's lists (grep finding none is no error here).
names() { grep -o "$@" || true; }
bq='`'
# "every library is an imported target `linescope::<name>` (`a`, `b`, ...):"
readme_libs=$(awk '/imported target `linescope::<name>` \(/ {on = 1} on {print} on && /\):/ {exit}' "$readme" |
  sed 's/.*`linescope::<name>` (//' | names "$bq[a-z0-9]*$bq" | tr -d "$bq")
readme_programs=$(names "${bq}bin/[a-z0-9_]*$bq" "$readme" | sed "s|${bq}bin/||; s|$bq||")
readme_benches=$(sed -n 's|^    build/release/bench/\(bench_[a-z0-9_]*\).*|\1|p' "$readme")

compare "library" "$installed_libs" "$readme_libs"
compare "installed program" "$installed_programs" "$readme_programs"
[ -z "$benches" ] || compare "benchmark" "$(tr ';' '\n' <<<"$benches")" "$readme_benches"
[ "$status" = 0 ] && echo "the README's lists match the build"
exit "$status"
