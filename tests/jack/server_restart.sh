#!/usr/bin/env bash
# The stand-alone app through a restart of its JACK server, stopped cleanly and killed: it keeps running,
# its audio and MIDI ports come back once the server does, and a note through them plays the kick
# talmo-render plays.
# usage: server_restart.sh APP TALMO_RENDER NOTE_CLIENT
set -uo pipefail
app="$1" render="$2" client="$3"
source "$(dirname "$0")/session.sh"
session_start

home="$(jack_settings_home)"

# Plays a note through the app and holds what the test client recorded against talmo-render's kick.
check_played() {
    play_through_app 3 "$1"
    same_kick "$played" "$rendered" "$1" JACK
}

plays_to_system() { bounded 3 jack_lsp -c TALMO:out_1 2>/dev/null | grep -qx '   system:playback_1'; }

step "talmo-render"
bounded 20 "$render" --preset 0 --bits 32f --seconds 3 -o "$work/render.wav" >>"$work/render.log" 2>&1 \
    || fail "talmo-render failed (status $?)"
rendered="$(bounded 10 "$client" measure "$work/render.wav" 2>>"$work/client.log")" \
    || fail "could not measure the render"

step "app start"
start_app "$home" 20
check_played "the kick at the start"

for signal in TERM KILL; do
    step "the server stopped by SIG$signal"
    stop_jack "$signal"
    sleep 0.5
    kill -0 "$app_pid" 2>/dev/null || fail "the app ended with the server"
    start_jack
    step "the app's ports back after SIG$signal, and a note through them"
    wait_for_ports 15 "$app_pid" "the app after SIG$signal" TALMO:out_1 TALMO:out_2 TALMO:midi_in
    check_played "the kick after SIG$signal"
    plays_to_system || fail "the app's outputs are not connected to system:playback after SIG$signal"
done

step "the app's exit on an interrupt"
kill -INT "$app_pid"
wait_for_exit "$app_pid" 10 || fail "the app did not quit within 10 s of an interrupt"
[ "$exit_status" -eq 0 ] || fail "the app quit with status $exit_status"
no_ports_left "the app"
step "done"
echo "the app came back with each restart of its JACK server and played the kick"
