#!/bin/sh
# Checks that configuring refuses the flags that change the arithmetic and
# accepts the builds of the README and CI. Each case configures the project
# in a temporary folder (nothing is built): the flag sets that change the
# arithmetic, each given in the three ways a flag reaches the compiler
# (CMAKE_CXX_FLAGS, the flags of the Release build type, the CXX variable),
# must fail with the message naming what does not hold, and the usual
# builds (the configure presets) must configure. Needs what the benchmarks
# need (the preset v3 configures them): scripts/setup-deps tests bench.
#
#   sh tests/scripts/arithmetic_probe_test.sh
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Only the flags given here reach the compiler.
unset CXX CXXFLAGS
passed=0
failed=0
# Whether this CPU runs x86-64-v3 code, by its own answer.
echo 'int main() { return __builtin_cpu_supports("x86-64-v3") ? 0 : 1; }' >"$work/cpu.cpp"
if g++ -o "$work/cpu" "$work/cpu.cpp" && "$work/cpu"; then v3=yes; else v3=no; fi

# What each refusal says: the regular expression of CMakeLists.txt for the
# usual spellings, the probe (cmake/arithmetic_probe.cmake) for the rest.
spelling="asks for fast or contracted arithmetic"
probe="Compiled with the flags of the build, the arithmetic"
two_sum="an exact two-sum"
rounding="rounding to an integer"
contraction="no contraction"
division="division: x / d is rounded once"
zeros="signed zeros"
non_finite="non-finite values"
binary64="binary64 evaluation"
long_double="long double"

# $1 = case name, $2 = "fails" or "configures", $3 = the texts the output
# must hold, separated by "|", then the command (its environment first).
check() {
  name=$1 want=$2 texts=$3
  shift 3
  rm -rf "$work/build"
  env "$@" -S "$here" -B "$work/build" >"$work/out" 2>&1
  rc=$?
  ok=1
  if [ "$want" = fails ]; then [ "$rc" != 0 ] || ok=0; else [ "$rc" = 0 ] || ok=0; fi
  missing=""
  old_ifs=$IFS
  IFS='|'
  for text in $texts; do
    grep -qF -- "$text" "$work/out" || missing="$missing [$text]"
  done
  IFS=$old_ifs
  [ -z "$missing" ] || ok=0
  if [ "$ok" = 1 ]; then
    passed=$((passed + 1))
    echo "ok   $name"
  else
    failed=$((failed + 1))
    echo "FAIL $name: exit $rc, want it to $want${missing:+; missing:$missing}"
    sed 's/^/  | /' "$work/out" | tail -n 30
  fi
}

# A flag set in each of the three ways. $1 = the flags, $2 = the texts of
# the refusal through the build's flags, $3 = through CXX (which the
# regular expression does not read).
refused() {
  check "CMAKE_CXX_FLAGS=$1" fails "$2" cmake "-DCMAKE_CXX_FLAGS=$1"
  check "CMAKE_CXX_FLAGS_RELEASE=-O3 -DNDEBUG $1" fails "$2" \
    cmake -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -DNDEBUG $1"
  check "CXX=g++ $1" fails "$3" "CXX=g++ $1" cmake
}

refused "-ffast-math" "$spelling" "$probe|$two_sum|$rounding|$division|$zeros|$non_finite|g++ -ffast-math"
refused "-fassociative-math -fno-signed-zeros -fno-trapping-math" \
  "$probe|$two_sum|$rounding|$zeros|-fassociative-math -fno-signed-zeros -fno-trapping-math" \
  "$probe|$two_sum|$rounding|$zeros|g++ -fassociative-math -fno-signed-zeros -fno-trapping-math"
refused "-mfpmath=387" "$probe|$rounding|$contraction|$binary64|-mfpmath=387" \
  "$probe|$rounding|$contraction|$binary64|g++ -mfpmath=387"
refused "-ffinite-math-only -freciprocal-math" "$probe|$division|$non_finite|-ffinite-math-only -freciprocal-math" \
  "$probe|$division|$non_finite|g++ -ffinite-math-only -freciprocal-math"
refused "-mpc64" "$probe|$long_double|-mpc64" "$probe|$long_double|g++ -mpc64"
# The usual spellings, refused before the probe runs.
check "CMAKE_CXX_FLAGS=-Ofast" fails "$spelling" cmake -DCMAKE_CXX_FLAGS=-Ofast
check "CMAKE_CXX_FLAGS=-march=x86-64-v3 -ffp-contract=fast" fails "$spelling" \
  cmake "-DCMAKE_CXX_FLAGS=-march=x86-64-v3 -ffp-contract=fast"
check "CMAKE_CXX_FLAGS_RELEASE=-O3 -funsafe-math-optimizations" fails "$spelling" \
  cmake -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -funsafe-math-optimizations"

# The builds of the scripts and CI: the configure presets of
# CMakePresets.json, each in the temporary folder. The x86-64-v3 build is
# checked where the CPU runs its code, and said to be unchecked elsewhere.
passes="The arithmetic compiled with the flags of the build: binary64"
for preset in default program release bench sanitize; do
  check "the preset $preset" configures "$passes" cmake --preset "$preset"
done
if [ "$v3" = yes ]; then
  check "the preset v3" configures "$passes" cmake --preset v3
else
  check "the preset v3, on a CPU without x86-64-v3" configures "The arithmetic of the build is not checked" \
    cmake --preset v3
fi
# CXX's flags come first on every command line, the build's after them,
# and the last word counts: the project's -ffp-contract=off undoes the
# contraction, the build type's -O2 the fast-math of -Ofast.
check "CXX=g++ -ffp-contract=fast, -march=x86-64-v3" configures "$passes" \
  "CXX=g++ -ffp-contract=fast" cmake -DCMAKE_CXX_FLAGS=-march=x86-64-v3 -DVUNO_TESTS=OFF
check "CXX=g++ -Ofast" configures "$passes" "CXX=g++ -Ofast" cmake -DVUNO_TESTS=OFF

# The probe on its own, for what no configuration can give it: an x86-64-v3
# program compiled without -ffp-contract=off (GNU C++ contracts by default).
g++ -std=gnu++20 -O2 -march=x86-64-v3 -o "$work/probe" "$here/cmake/arithmetic_probe.cpp" >"$work/out" 2>&1
[ "$v3" = no ] || "$work/probe" >"$work/out" 2>&1
rc=$?
if [ "$v3" = no ]; then
  echo "SKIPPED the probe on contracted x86-64-v3 code: this CPU lacks x86-64-v3"
elif [ "$rc" = 1 ] && grep -qF "$contraction" "$work/out"; then
  passed=$((passed + 1))
  echo "ok   the probe on contracted x86-64-v3 code"
else
  failed=$((failed + 1))
  echo "FAIL the probe on contracted x86-64-v3 code: exit $rc, output: $(tr '\n' '|' <"$work/out")"
fi

echo "arithmetic probe: $passed passed, $failed failed"
[ "$failed" = 0 ]
