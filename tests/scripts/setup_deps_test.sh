#!/bin/sh
# Checks scripts/setup-deps without touching the machine: dpkg-query, apt-get,
# id and sudo are replaced by stand-ins on a PATH of their own, the package
# database is a text file, and every apt-get call is logged.
#
#   sh tests/scripts/setup_deps_test.sh
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
script="$here/scripts/setup-deps"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

# A fresh fake machine: $1 = uid, $2 = "sudo" or "nosudo", $3 = packages
# already installed, $4 = "ok" or "broken" apt-get.
machine() {
  rm -rf "${work:?}/bin" "${work:?}/db" "${work:?}/log"
  mkdir -p "$work/bin"
  : >"$work/log"
  for p in $3; do echo "$p install ok installed" >>"$work/db"; done
  touch "$work/db"
  for tool in env grep tail; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
  cat >"$work/bin/dpkg-query" <<STUB
#!/bin/sh
# dpkg-query -W -f=FORMAT NAME: the last state recorded for NAME
name=\$3
line=\$(grep "^\$name " "$work/db" | tail -n 1)
[ -n "\$line" ] || { echo "dpkg-query: no packages found matching \$name" >&2; exit 1; }
echo "\${line#* }"
STUB
  cat >"$work/bin/apt-get" <<STUB
#!/bin/sh
echo "apt-get \$* [DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-}]" >>"$work/log"
[ "$4" = ok ] || exit 100
if [ "\$1" = install ]; then
  for a in "\$@"; do
    case "\$a" in -*|install) ;; *) echo "\$a install ok installed" >>"$work/db" ;; esac
  done
fi
STUB
  printf '#!/bin/sh\necho %s\n' "$1" >"$work/bin/id"
  if [ "$2" = sudo ]; then
    printf '#!/bin/sh\necho "sudo $*" >>"%s/log"\nexec "$@"\n' "$work" >"$work/bin/sudo"
  fi
  chmod +x "$work/bin/"*
}

# $1 = case name, $2 = expected exit code, $3 = expected log (exact),
# $4 = text the messages must contain (or ""), then the script's arguments.
check() {
  name=$1 want_rc=$2 want_log=$3 want_msg=$4
  shift 4
  PATH="$work/bin" /bin/sh "$script" "$@" >"$work/out" 2>&1
  rc=$?
  got_log=$(cat "$work/log")
  ok=1
  [ "$rc" = "$want_rc" ] || ok=0
  [ "$got_log" = "$want_log" ] || ok=0
  if [ -n "$want_msg" ] && ! grep -qF -- "$want_msg" "$work/out"; then ok=0; fi
  if [ "$ok" = 1 ]; then
    passed=$((passed + 1))
    echo "ok   $name"
  else
    failed=$((failed + 1))
    echo "FAIL $name: exit $rc (want $want_rc)"
    echo "  log:      $(echo "$got_log" | tr '\n' '|')"
    echo "  expected: $(echo "$want_log" | tr '\n' '|')"
    echo "  messages: $(tr '\n' '|' <"$work/out")"
  fi
}

update="apt-get update -q [DEBIAN_FRONTEND=noninteractive]"

machine 0 nosudo "" ok
check "root, nothing installed: one update, one install of everything" 0 "$update
apt-get install -y -q --no-install-recommends g++ make cmake pkg-config libcairo2-dev libpng-dev libsdl2-dev fonts-dejavu-core libgtest-dev xvfb x11-apps xdotool python3 [DEBIAN_FRONTEND=noninteractive]" \
  "installing: g++ make cmake pkg-config libcairo2-dev libpng-dev libsdl2-dev fonts-dejavu-core libgtest-dev xvfb x11-apps xdotool python3" tests

machine 1000 sudo "" ok
check "user with sudo, nothing installed: apt-get through sudo" 0 "sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
$update
sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends g++ make cmake pkg-config libcairo2-dev libpng-dev libsdl2-dev fonts-dejavu-core libgtest-dev xvfb x11-apps xdotool python3 libbenchmark-dev
apt-get install -y -q --no-install-recommends g++ make cmake pkg-config libcairo2-dev libpng-dev libsdl2-dev fonts-dejavu-core libgtest-dev xvfb x11-apps xdotool python3 libbenchmark-dev [DEBIAN_FRONTEND=noninteractive]" \
  "" tests bench

machine 1000 nosudo "" ok
check "user without sudo: a clear error, no apt-get" 1 "" "not root and no sudo" tests

machine 1000 nosudo "g++ make cmake pkg-config libcairo2-dev libpng-dev libsdl2-dev fonts-dejavu-core libgtest-dev xvfb x11-apps xdotool python3" ok
check "everything installed: nothing to do, even without sudo" 0 "" "" tests

machine 0 nosudo "g++ make cmake pkg-config libcairo2-dev libpng-dev libsdl2-dev fonts-dejavu-core libgtest-dev xvfb x11-apps xdotool python3" ok
check "only the benchmark library missing" 0 "$update
apt-get install -y -q --no-install-recommends libbenchmark-dev [DEBIAN_FRONTEND=noninteractive]" "" tests bench

machine 0 nosudo "g++ make cmake pkg-config libcairo2-dev libpng-dev libsdl2-dev fonts-dejavu-core" ok
check "the program alone needs no GoogleTest" 0 "" ""

machine 0 nosudo "g++ make cmake pkg-config libcairo2-dev libpng-dev libsdl2-dev fonts-dejavu-core xvfb x11-apps xdotool python3" ok
echo "libgtest-dev deinstall ok config-files" >>"$work/db"
check "a removed package (config files left) counts as missing" 0 "$update
apt-get install -y -q --no-install-recommends libgtest-dev [DEBIAN_FRONTEND=noninteractive]" "" tests

machine 0 nosudo "" broken
check "apt-get fails: the script fails and says what to install" 1 "$update" \
  "apt-get install -y --no-install-recommends g++ make cmake pkg-config libcairo2-dev libpng-dev libsdl2-dev fonts-dejavu-core" tests

machine 0 nosudo "" ok
VUNO_SETUP_DRY_RUN=1 check "dry run: prints the commands, runs no apt-get" 0 "" \
  "+ env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends g++ make cmake pkg-config libcairo2-dev libpng-dev libsdl2-dev fonts-dejavu-core libgtest-dev xvfb x11-apps xdotool python3" tests

machine 0 nosudo "g++ make cmake pkg-config libcairo2-dev libpng-dev libsdl2-dev fonts-dejavu-core" ok
check "the fuzz set adds clang and its run-times" 0 "$update
apt-get install -y -q --no-install-recommends clang libclang-rt-dev [DEBIAN_FRONTEND=noninteractive]" "" fuzz

machine 0 nosudo "g++ make cmake pkg-config libcairo2-dev libpng-dev libsdl2-dev fonts-dejavu-core" ok
check "the format set adds clang-format" 0 "$update
apt-get install -y -q --no-install-recommends clang-format [DEBIAN_FRONTEND=noninteractive]" "" format

machine 0 nosudo "" ok
check "an unknown set is refused" 2 "" "unknown set 'test'" test

echo "setup-deps: $passed passed, $failed failed"
[ "$failed" = 0 ]
