#!/usr/bin/env bash
# Installs a build into a temporary prefix and uses it as another project
# would: every installed header compiles on its own, the libraries carry
# versioned SONAMEs, and the README's converter, built once through
# find_package(linescope) and once through pkg-config, converts a .cdm and a
# .cap file to the expected text with the libraries found at run time, and
# ends with 3 when its text cannot be written (a full disk, a file-size limit).
# Arguments: build directory, C++ compiler, fixture writer, CMake generator,
# extra compile and link flags.
set -euo pipefail
build=$1; cxx=$2; fixtures=$3; generator=$4; flags=${5:-}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/linescope-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/usr
unset LD_LIBRARY_PATH

fail() { echo "install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(dirname "$(find "$prefix" -name libbasetext.so -print -quit)")
[ -n "$libdir" ] || fail "libbasetext.so is not installed"
test -f "$prefix/include/linescope/Ruzerov.h" || fail "Ruzerov.h is not installed"
test -f "$libdir/cmake/linescope/linescopeConfig.cmake" || fail "no CMake package"
test -f "$libdir/pkgconfig/linescope.pc" || fail "no pkg-config file"

# Every library: lib<name>.so -> lib<name>.so.<major> (the SONAME) -> the file.
for so in "$libdir"/lib*.so; do
  soname=$(readelf -d "$so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  case $soname in
    "$(basename "$so")".[0-9]*) ;;
    *) fail "$(basename "$so") has no versioned SONAME (it has '$soname')" ;;
  esac
  test -e "$libdir/$soname" || fail "$soname is not installed"
done

# Every installed header on its own, as <linescope/Header.h>.
for h in "$prefix"/include/linescope/*.h; do
  printf '#include <linescope/%s>\n' "$(basename "$h")" >"$work/header.cpp"
  # shellcheck disable=SC2086
  "$cxx" -std=c++20 $flags -fsyntax-only -I"$prefix/include" "$work/header.cpp" ||
    fail "$(basename "$h") does not compile on its own"
done

# The converter of the README, which the public header shows as well.
mkdir -p "$work/app"
awk '/^<!-- converter example -->$/ {on = 1; next} on && /^```cpp$/ {take = 1; next}
     take && /^```$/ {exit} take {print}' "$source_dir/README.md" >"$work/app/convert.cpp"
[ -s "$work/app/convert.cpp" ] || fail "no converter example in README.md"
sed -n -e 's|^//   ||p' -e 's|^//$||p' "$source_dir/decode/core/Ruzerov.h" |
  awk '/^#include <linescope\/Ruzerov.h>$/ {take = 1} take && /^Build it against/ {exit} take {print}' |
  sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >"$work/header-example.cpp"
diff -u "$work/header-example.cpp" "$work/app/convert.cpp" >&2 ||
  fail "the examples of README.md and Ruzerov.h differ"

"$fixtures" "$work"

convert_all() {   # program
  for f in trace.cdm trace.cap; do
    "$1" "$work/$f" >"$work/$f.out" || fail "$1 failed on $f"
    diff -u "$work/$f.expected" "$work/$f.out" >&2 || fail "$1 converted $f to another text"
  done
  # A text that cannot be written is a failure, not a conversion.
  if "$1" "$work/trace.cdm" >/dev/full 2>"$work/full.err"; then
    fail "$1 ended with 0 although its output could not be written"
  fi
  grep -q "could not be written" "$work/full.err" || fail "$1 did not say that its output could not be written"
  # The same past a file-size limit: no signal ends it, it says why.
  local status=0 said
  said=$( (ulimit -f 0; exec "$1" "$work/trace.cdm" >"$work/limit.out") 2>&1 ) || status=$?
  [ "$status" -eq 3 ] || fail "$1 ended with $status past a file-size limit, not with 3"
  case $said in
    *"could not be written: File too large"*) ;;
    *) fail "$1 did not say that its output passed the file-size limit: $said" ;;
  esac
}

# Through the CMake package.
cat >"$work/app/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(convert CXX)
find_package(linescope 2 REQUIRED COMPONENTS basetext)
add_executable(convert convert.cpp)
target_link_libraries(convert PRIVATE linescope::basetext)
CMAKE
cmake -S "$work/app" -B "$work/app/build" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null ||
  fail "find_package(linescope) failed"
cmake --build "$work/app/build" >/dev/null || fail "the converter does not build through the CMake package"
convert_all "$work/app/build/convert"

# Through pkg-config, with the library directory as the program's run path.
export PKG_CONFIG_PATH=$libdir/pkgconfig
pc_libdir=$(pkg-config --variable=libdir linescope)
[ "$(cd "$pc_libdir" && pwd)" = "$(cd "$libdir" && pwd)" ] || fail "linescope.pc names $pc_libdir"
# shellcheck disable=SC2046,SC2086
"$cxx" -std=c++20 $flags $(pkg-config --cflags linescope) "$work/app/convert.cpp" -o "$work/convert-pc" \
       $(pkg-config --libs linescope) -Wl,-rpath,"$pc_libdir" || fail "the converter does not build through pkg-config"
convert_all "$work/convert-pc"
echo "installed package works"
