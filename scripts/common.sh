# Shared by the build and test scripts (sourced, not run).

# LAUNCHER: the compiler cache's CMake settings, where the machine has one; it
# makes rebuilds of other trees cheap. Precompiled headers are cached only
# with the sloppiness below.
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
fi

# Default parallel jobs for builds and test runs: three in four of the cores
# this process may use (never fewer than 2 where there are 2). Measured on an
# 8-core virtual machine building the app from scratch: -j8 took 93 s and
# 662 CPU-s, -j6 93 s and 597 CPU-s, -j4 106 s and 537 CPU-s. Past that point
# more jobs only wait on each other (much of a compile's time is page faults
# in the kernel), so they add CPU time and no speed.
default_jobs() {
  local cores
  cores=$(nproc)
  if [ "$cores" -le 2 ]; then echo "$cores"; else echo $((cores - cores / 4)); fi
}

# Per-phase times. scripts/test points GLINT_PHASE_LOG at a file; every phase
# run through `phase NAME COMMAND...` adds a line "NAME WALL CPU STATUS" to it
# (seconds; CPU is user + system of the command and everything it waited for).
# _glint_children_cpu: sets GLINT_CHILDREN_CPU to the seconds of user and
# system time of this shell's finished children, from the second line of
# `times`. It runs in this shell: in a subshell, $(...), it would count nothing.
_glint_children_cpu() {
  local user sys scratch
  scratch=$(mktemp)
  times >"$scratch"
  { read -r _; read -r user sys; } <"$scratch"
  rm -f "$scratch"
  GLINT_CHILDREN_CPU=$(awk -v u="$user" -v s="$sys" 'function sec(t, m) { m = t; sub(/m.*/, "", m); sub(/^[0-9]+m/, "", t); sub(/s$/, "", t); return m * 60 + t }
    BEGIN { printf "%.1f", sec(u) + sec(s) }')
}

phase() {
  local name="$1"
  shift
  local start cpu0 status=0
  start=$(date +%s.%N)
  _glint_children_cpu
  cpu0=$GLINT_CHILDREN_CPU
  "$@" || status=$?
  if [ -n "${GLINT_PHASE_LOG:-}" ]; then
    local wall cpu
    wall=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
    _glint_children_cpu
    cpu=$(awk -v a="$cpu0" -v b="$GLINT_CHILDREN_CPU" 'BEGIN { printf "%.1f", b - a }')
    printf '%s\t%s\t%s\t%s\n' "$name" "$wall" "$cpu" "$status" >>"$GLINT_PHASE_LOG"
  fi
  return $status
}

# print_phases LOG: the table of a run's phases and their total.
print_phases() {
  awk -F'\t' '
    function clock(s) { return sprintf("%d:%04.1f", int(s / 60), s - 60 * int(s / 60)) }
    BEGIN { printf "\n%-22s %10s %10s  %s\n", "phase", "wall", "CPU", "status" }
    { printf "%-22s %10s %10s  %s\n", $1, clock($2), clock($3), ($4 == 0 ? "ok" : "FAILED (" $4 ")"); w += $2; c += $3 }
    END { printf "%-22s %10s %10s\n", "total", clock(w), clock(c) }' "$1"
}

# Sanitizer reports. The sanitizer scripts point every sanitizer's log_path
# into a fresh folder per run, so a report lands there whichever thread writes
# it and whenever: also one cut short while its process exits, which may then
# end with status 0 and pass the test that ran it.
# sanitizer_logs_clean DIR: prints every report in DIR; fails when there is one.
sanitizer_logs_clean() {
  local log found=0
  for log in "$1"/*; do
    [ -e "$log" ] || continue
    found=1
    echo "==== sanitizer report $(basename "$log")"
    cat "$log"
  done
  if [ $found = 1 ]; then
    echo "sanitizer reports above: the run fails" >&2
    return 1
  fi
}

# check_sanitizer_gate CANARY: the gate's self-check. CANARY (built only in the
# sanitizer trees) makes a report on a thread of its own and is forced to end
# with status 0; the log check must still catch it.
check_sanitizer_gate() {
  local logs status=0
  logs="$(mktemp -d)"
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:log_path=$logs/report:exitcode=0" \
    UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:log_path=$logs/report:exitcode=0" \
    TSAN_OPTIONS="${TSAN_OPTIONS:-}:log_path=$logs/report:exitcode=0" "$1" || status=$?
  if sanitizer_logs_clean "$logs" >/dev/null 2>&1; then
    echo "the sanitizer gate missed the canary's report (status $status): it would pass faulty tests" >&2
    rm -rf "$logs"
    return 1
  fi
  echo "sanitizer gate: the canary's report (status $status) was caught"
  rm -rf "$logs"
}
