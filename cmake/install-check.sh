#!/usr/bin/env bash
# Installs a build into a temporary prefix and shows that a program outside
# the tree compiles against the installed headers and links -lbasetext.
# Arguments: build directory, C++ compiler, extra compile and link flags.
set -euo pipefail
build=$1; cxx=$2; flags=${3:-}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/linescope-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix/usr" >/dev/null
test -f "$prefix/usr/include/linescope/Ruzerov.h"
test -e "$prefix/usr/lib/libbasetext.so"
cat >"$prefix/outside.cpp" <<'CPP'
#include <Ruzerov.h>
#include <cstdio>
int main() {
    ZOLMProtokollDekodieren options;
    options.SetShowMaintMessages(1);
    Ruzerov r(&options);
    char text[64] = "", text2[64] = "", text3[64] = "";
    if (r.SetDateinamen("") != 0) return 1;
    if (r.ProtocolOutputString(0xFFFFFFFF, 0xFFFFFFFF, text, 64, text2, 64, text3, 64) != 0xFFFFFFFF) return 2;
    if (r.GetShowMaintMessages() != 1 || r.ListeAnzahlProt() != 0) return 3;
    std::puts("installed basetext works");
    return 0;
}
CPP
# shellcheck disable=SC2086
"$cxx" -std=c++20 $flags -I"$prefix/usr/include/linescope" "$prefix/outside.cpp" \
    -L"$prefix/usr/lib" -lbasetext -Wl,-rpath,"$prefix/usr/lib" -o "$prefix/outside"
"$prefix/outside"
