# Shared by scripts/run and scripts/test (read with ".", not run).
# VUNO_BUILD names the build folder (default build), VUNO_JOBS the number of
# parallel compile jobs (default: the number of processors).
# shellcheck disable=SC2034 # used by the scripts that read this file
build="${VUNO_BUILD:-build}"
# shellcheck disable=SC2034
jobs="${VUNO_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# The VUNO root, as the program finds it: $VUNO_HOME when set and not empty,
# otherwise $HOME/VUNO. The program never creates its folders.
make_root_folders() {
  if [ -n "${VUNO_HOME:-}" ]; then
    root="$VUNO_HOME"
  else
    root="${HOME:+$HOME/}VUNO"
  fi
  mkdir -p "$root/PROT" "$root/LIB"
}
