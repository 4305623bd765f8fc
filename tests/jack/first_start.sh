#!/usr/bin/env bash
# The stand-alone app's first start, with no settings: where a JACK server answers it plays through JACK, to
# the physical playback ports; where none does it keeps the framework's choice (ALSA), with no JACK set-up,
# and starts no server.
# usage: first_start.sh APP
set -uo pipefail
app="$1"
source "$(dirname "$0")/session.sh"
session_start

# Starts the app with an empty HOME of its own, lets it run until CONDITION holds, interrupts it and sets
# $chosen to the device type its settings kept.
first_start() {
    local what="$1" home="$work/$1"; shift
    mkdir -p "$home"
    HOME="$home" "$app" >>"$work/app.log" 2>&1 &
    app_pid=$!
    session_track "$app_pid"
    wait_until 15 --while "$app_pid" "$@" || fail "$what: the app did not get there within 15 s"
    kill -INT "$app_pid"
    wait_for_exit "$app_pid" 10 || fail "$what: the app did not quit within 10 s of an interrupt"
    [ "$exit_status" -eq 0 ] || fail "$what: the app quit with status $exit_status"
    chosen="$(sed -nE 's/.*deviceType="([^"]*)".*/\1/p' "$home/.config/TALMO.settings")"
}

plays_to_system() {
    jack_port_exists TALMO:midi_in && bounded 3 jack_lsp -c TALMO:out_2 2>/dev/null | grep -qx '   system:playback_2'
}

step "first start with a JACK server"
first_start with-server plays_to_system
[ "$chosen" = JACK ] || fail "with a JACK server the first start chose \"$chosen\""

step "first start where no JACK server answers"
server="$JACK_DEFAULT_SERVER"
export JACK_DEFAULT_SERVER="talmo-none-$$"
first_start without-server talmo_window
[ "$chosen" != JACK ] || fail "without a JACK server the first start chose JACK"
bounded 3 jack_lsp >/dev/null 2>&1 && fail "the app started a JACK server"
export JACK_DEFAULT_SERVER="$server"
no_ports_left "the app"
step "done"
echo "the first start chose JACK where a server answered, and kept no JACK set-up where none did"
