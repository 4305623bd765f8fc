# A private X display and JACK server for the host tests, and the clean-up that stops every
# process a test started, on every exit. Sourced by the test scripts.
#   session_start [x11|jack]  a temporary directory ($work), Xvfb ($DISPLAY) and `jackd -d dummy`
#                         on a server name of its own ($JACK_DEFAULT_SERVER), in synchronous
#                         mode so that a busy machine slows the cycle down instead of dropping
#                         audio; x11 or jack starts only that one
#   session_track PID     stop PID at exit (SIGTERM, then SIGKILL after two seconds)
#   skip MESSAGE          counted as skipped by CTest (exit 77)
#   fail MESSAGE          exit 1

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

session_pids=()
session_track() { session_pids+=("$1"); }

session_stop() {
    local status=$? pid i
    for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do
        pid="${session_pids[i]}"
        kill -0 "$pid" 2>/dev/null || continue
        kill -TERM "$pid" 2>/dev/null
        for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    [ -n "${work:-}" ] && rm -rf "$work"
    exit "$status"
}

# Prints the log of a failed step before failing.
fail_with_log() {
    local log="$1"; shift
    echo "--- $log"; cat "$log" 2>/dev/null; echo "---"
    fail "$@"
}

session_start() {
    trap session_stop EXIT
    trap 'exit 130' INT TERM
    work="$(mktemp -d)"
    [ "${1:-}" = jack ] || start_display
    [ "${1:-}" = x11 ] || start_jack
}

start_display() {
    command -v Xvfb >/dev/null || skip "Xvfb is not installed"
    # Xvfb picks a free display and writes its number to the descriptor it is given.
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    session_track $!
    local display=""
    for _ in $(seq 100); do
        display="$(sed -n 1p "$work/display")"
        [ -n "$display" ] && break
        sleep 0.1
    done
    [ -n "$display" ] || { cat "$work/xvfb.log"; skip "Xvfb does not start"; }
    export DISPLAY=":$display"
}

start_jack() {
    command -v jackd >/dev/null || skip "jackd is not installed"
    export JACK_DEFAULT_SERVER="talmo-test-$$"
    export JACK_NO_AUDIO_RESERVATION=1
    jackd --no-realtime --sync --timeout 5000 --name "$JACK_DEFAULT_SERVER" \
        -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
    session_track $!
    jack_wait --wait --timeout 10 >/dev/null 2>&1 || { cat "$work/jackd.log"; skip "jackd -d dummy does not start"; }
}

# Waits up to SECONDS for the JACK port NAME to exist while the process PID runs.
wait_for_port() {
    local name="$1" seconds="$2" pid="$3"
    for _ in $(seq $((seconds * 10))); do
        jack_lsp 2>/dev/null | grep -qxF "$name" && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Waits up to SECONDS for PID to exit by itself; its exit status lands in $exit_status.
wait_for_exit() {
    local pid="$1" seconds="$2"
    for _ in $(seq $((seconds * 10))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"; exit_status=$?
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Checks that a measurement line ("key=value ...") has KEY within TOLERANCE of EXPECTED.
within() {
    local line="$1" key="$2" expected="$3" tolerance="$4" value
    value="$(sed -nE "s/.*\<$key=([-0-9.]+).*/\1/p" <<<"$line")"
    [ -n "$value" ] && awk -v a="$value" -v b="$expected" -v t="$tolerance" 'BEGIN { d = a - b; exit !(d <= t && -d <= t) }'
}
field() { sed -nE "s/.*\<$2=([-0-9.]+).*/\1/p" <<<"$1"; }
