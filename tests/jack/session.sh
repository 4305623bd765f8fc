# A private X display and JACK server for the host tests, and the clean-up that stops every
# process a test started, on every exit. Sourced by the test scripts, before they use their
# arguments.
#   session_start [x11|jack]  a temporary directory ($work), Xvfb ($DISPLAY) and `jackd -d dummy`
#                         on a server name of its own ($JACK_DEFAULT_SERVER), in synchronous
#                         mode so that a busy machine slows the cycle down instead of dropping
#                         audio; x11 or jack starts only that one. With JACK, the script runs
#                         again in a mount namespace of its own with an empty /dev/shm, where
#                         JACK keeps its registry of servers: that registry is shared by every
#                         server on the machine, holds eight, and keeps a server that was
#                         killed for good, so without it other tests' servers, or servers
#                         killed earlier, can leave no room for this one.
#   session_screen        Xvfb's screen (WIDTHxHEIGHTxDEPTH), for a test to set before session_start
#   step NAME             the step the test is at: printed with the time since the start, and
#                         named by a failure
#   bounded SECONDS CMD…  runs CMD, killed after SECONDS or when the test's time is up (status 124)
#   session_track PID     stop PID at exit (SIGTERM, then SIGKILL after three seconds)
#   stop_jack SIGNAL      stops the private server with SIGNAL (TERM or KILL); start_jack starts it again,
#                         and returns at once with --unchecked (it then opens no client of its own)
#   skip MESSAGE          counted as skipped by CTest (exit 77)
#   fail MESSAGE          exit 1, printing the step, every log in $work, and keeping $work
# Every wait has a bound of its own, and the whole test one of $session_seconds (and three more
# for each process to stop), well within CTest's timeout, so that a failure always says where.

session_seconds=60
session_screen=1920x1080x24
session_args=("$@")
session_begin="${EPOCHREALTIME/[,.]/}"
session_step="start"
session_pids=()
session_kept=""

# Microseconds since the test began.
session_elapsed() { echo $(( ${EPOCHREALTIME/[,.]/} - session_begin )); }
session_time() { local us; us="$(session_elapsed)"; printf '%d.%01d s' $((us / 1000000)) $((us % 1000000 / 100000)); }

step() {
    session_step="$*"
    echo "[$(session_time)] $session_step"
}

# Whole seconds left of the test's time, at most $1.
session_left() {
    local left=$(( session_seconds - $(session_elapsed) / 1000000 ))
    [ "$left" -gt "$1" ] && left="$1"
    echo "$left"
}

bounded() {
    local seconds
    seconds="$(session_left "$1")"; shift
    if [ "$seconds" -le 0 ]; then echo "the test's ${session_seconds} s are up: $1 not run" >&2; return 124; fi
    timeout -k 1 "$seconds" "$@"
}

skip() { echo "SKIPPED: $*"; exit 77; }

fail() {
    local log
    echo "FAILED at \"$session_step\" after $(session_time): $*"
    if [ -n "${work:-}" ] && [ -d "$work" ]; then
        for log in "$work"/*.log; do
            [ -e "$log" ] || continue
            echo "----- $(basename "$log")"
            cat "$log"
        done
        echo "-----"
        session_kept=yes
    fi
    exit 1
}

session_track() { session_pids+=("$1"); }

session_stop() {
    local status=$? pid i
    for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do
        pid="${session_pids[i]}"
        kill -0 "$pid" 2>/dev/null || continue
        kill -TERM "$pid" 2>/dev/null
        session_wait_gone "$pid" 3 || { echo "$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)did not end within 3 s of SIGTERM: killed"; kill -KILL "$pid" 2>/dev/null; }
        wait "$pid" 2>/dev/null
    done
    if [ -n "${work:-}" ]; then
        if [ -n "$session_kept" ]; then echo "the work folder is kept: $work"; else rm -rf "$work"; fi
    fi
    exit "$status"
}

# Waits up to SECONDS for PID to end; fails (status 1) if it does not.
session_wait_gone() {
    local pid="$1" until=$(( ${EPOCHREALTIME/[,.]/} + $2 * 1000000 ))
    while kill -0 "$pid" 2>/dev/null; do
        [ "${EPOCHREALTIME/[,.]/}" -lt "$until" ] || return 1
        sleep 0.1
    done
}

session_start() {
    if [ "${1:-}" != x11 ] && [ -z "${TALMO_SESSION_SHM:-}" ] \
        && unshare --mount --propagation private true 2>/dev/null; then
        export TALMO_SESSION_SHM=private
        exec unshare --mount --propagation private bash -c \
            'mount -t tmpfs -o mode=1777,size=256m talmo-shm /dev/shm || export TALMO_SESSION_SHM=shared
             exec bash "$0" "$@"' "$0" "${session_args[@]}"
    fi
    trap session_stop EXIT
    trap 'fail "interrupted"' INT TERM
    work="$(mktemp -d)"
    [ "${1:-}" = jack ] || start_display
    [ "${1:-}" = x11 ] || start_jack
}

# Polls CONDITION (a command) every tenth of a second for up to SECONDS; status 1 if it never
# held. A PID given with --while stops the wait as soon as that process is gone.
wait_until() {
    local seconds="$1" while_pid=""; shift
    if [ "$1" = --while ]; then while_pid="$2"; shift 2; fi
    seconds="$(session_left "$seconds")"
    local until=$(( ${EPOCHREALTIME/[,.]/} + seconds * 1000000 ))
    while :; do
        "$@" && return 0
        [ -z "$while_pid" ] || kill -0 "$while_pid" 2>/dev/null || return 1
        [ "${EPOCHREALTIME/[,.]/}" -lt "$until" ] || return 1
        sleep 0.1
    done
}

start_display() {
    step "Xvfb start"
    command -v Xvfb >/dev/null || skip "Xvfb is not installed"
    # Xvfb picks a free display and writes its number to the descriptor it is given once it
    # listens on it.
    Xvfb -displayfd 3 -screen 0 "$session_screen" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    local pid=$!
    session_track "$pid"
    wait_until 10 --while "$pid" grep -q '^[0-9][0-9]*$' "$work/display" \
        || fail "Xvfb did not start within 10 s"
    export DISPLAY=":$(sed -n 1p "$work/display")"
    echo "display $DISPLAY"
}

start_jack() {
    step "jackd start"
    command -v jackd >/dev/null || skip "jackd is not installed"
    export JACK_DEFAULT_SERVER="talmo-test-$$"
    export JACK_NO_AUDIO_RESERVATION=1
    jackd --no-realtime --sync --timeout 5000 --name "$JACK_DEFAULT_SERVER" \
        -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
    jack_pid=$!
    session_track "$jack_pid"
    [ "${1:-}" = --unchecked ] && return
    bounded 12 jack_wait --wait --timeout 10 >/dev/null 2>&1 \
        || fail "jackd -d dummy did not start within 10 s (/dev/shm: ${TALMO_SESSION_SHM:-shared})"
}

stop_jack() {
    disown "$jack_pid" 2>/dev/null # no "Killed" notice: the signal is the test's own
    kill "-$1" "$jack_pid" 2>/dev/null
    session_wait_gone "$jack_pid" 5 || fail "jackd did not end within 5 s of SIG$1"
}

# The ports of the private server, one a line; status 1 if the server does not answer in 3 s.
jack_ports() { bounded 3 jack_lsp 2>/dev/null; }
jack_port_exists() { jack_ports | grep -qxF "$1"; }

# Waits up to SECONDS for each JACK port NAME to exist while the process PID runs, and fails
# naming WHO and the first port that is missing.
wait_for_ports() {
    local seconds="$1" pid="$2" who="$3" port; shift 3
    local until=$(( $(session_elapsed) / 1000000 + seconds ))
    for port in "$@"; do
        wait_until $(( until - $(session_elapsed) / 1000000 )) --while "$pid" jack_port_exists "$port" && continue
        kill -0 "$pid" 2>/dev/null || fail "$who exited before it opened the JACK port $port"
        fail "$who did not open the JACK port $port within $seconds s"
    done
}

# Whether the stand-alone app's window is up: it shows once the app plays what reaches its MIDI input.
talmo_window() { bounded 5 xwininfo -root -tree 2>/dev/null | grep -q '"TALMO"'; }

# Starts the stand-alone app ($app) with HOME and waits up to SECONDS for its JACK ports and its window;
# its process id lands in $app_pid.
start_app() {
    local home="$1" seconds="$2"
    HOME="$home" "$app" >>"$work/app.log" 2>&1 &
    app_pid=$!
    session_track "$app_pid"
    wait_for_ports "$seconds" "$app_pid" "the app" TALMO:out_1 TALMO:out_2 TALMO:midi_in
    wait_until "$seconds" --while "$app_pid" talmo_window || fail "the app showed no window within $seconds s"
}

# The test client ($client) plays a note into the app's JACK ports and records SECONDS of its outputs, whose
# measurement lands in $played; fails saying WHAT when it cannot.
play_through_app() {
    local seconds="$1" what="$2"
    played="$(bounded $(( seconds * 2 + 10 )) "$client" play TALMO:midi_in TALMO:out_1 TALMO:out_2 "$seconds" \
        2>>"$work/client.log")" || fail "$what: the test client could not play ($(tail -n 1 "$work/client.log"))"
}

# Waits up to SECONDS for PID to exit by itself; its exit status lands in $exit_status.
wait_for_exit() {
    session_wait_gone "$1" "$(session_left "$2")" || return 1
    wait "$1"; exit_status=$?
}

# Fails unless the private server has no ports left but its own.
no_ports_left() {
    local ports left
    ports="$(jack_ports)" || fail "jackd did not answer within 3 s"
    left="$(grep -v '^system:' <<<"$ports")"
    [ -z "$left" ] || fail "JACK ports left after $1 quit: $left"
}

# A throw-away HOME under $work whose stand-alone settings choose JACK; prints its path.
jack_settings_home() {
    local home="$work/home"
    mkdir -p "$home/.config"
    cat >"$home/.config/TALMO.settings" <<'SETTINGS'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>
  </VALUE>
</PROPERTIES>
SETTINGS
    echo "$home"
}

# Checks that a measurement line ("key=value ...") has KEY within TOLERANCE of EXPECTED.
within() {
    local line="$1" key="$2" expected="$3" tolerance="$4" value
    value="$(field "$line" "$key")"
    [ -n "$value" ] && awk -v a="$value" -v b="$expected" -v t="$tolerance" 'BEGIN { d = a - b; exit !(d <= t && -d <= t) }'
}
field() { sed -nE "s/.*\<$2=([-0-9.]+).*/\1/p" <<<"$1"; }

# Holds a measurement of a host's output (PLAYED, heard through VIA) against one of talmo-render's: silence
# before the note, a kick within 100 ms of it, and peak and energy within 0.5 dB of the render.
same_kick() {
    local played="$1" rendered="$2" what="$3" via="$4"
    echo "$what through $via: $played"
    echo "$what by talmo-render: $rendered"
    awk -v s="$(field "$played" silence_dbfs)" 'BEGIN { exit !(s < -90) }' || fail "$what: sound before the note"
    awk -v o="$(field "$played" onset_ms)" 'BEGIN { exit !(o >= 0 && o < 100) }' || fail "$what: no kick within 100 ms of the note"
    within "$played" peak_dbfs "$(field "$rendered" peak_dbfs)" 0.5 || fail "$what: the peak differs from talmo-render's by more than 0.5 dB"
    within "$played" energy_db "$(field "$rendered" energy_db)" 0.5 || fail "$what: the energy differs from talmo-render's by more than 0.5 dB"
}
