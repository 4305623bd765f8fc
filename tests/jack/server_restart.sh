#!/usr/bin/env bash
# The stand-alone app through a restart of its JACK server, stopped cleanly and killed: it keeps running,
# its audio and MIDI ports come back once the server does, and a note through them plays the kick
# talmo-render plays.
# usage: server_restart.sh APP TALMO_RENDER NOTE_CLIENT
set -uo pipefail
app="$1" render="$2" client="$3"
source "$(dirname "$0")/session.sh"
session_start

ports=(TALMO:out_1 TALMO:out_2 "TALMO MIDI:midi_in")
home="$(jack_settings_home)"

step "talmo-render"
bounded 20 "$render" --preset 0 --bits 32f --seconds 3 -o "$work/render.wav" >>"$work/render.log" 2>&1 \
    || fail "talmo-render failed (status $?)"
rendered="$(bounded 10 "$client" measure "$work/render.wav" 2>>"$work/client.log")" || fail "could not measure the render"

step "app start"
HOME="$home" "$app" >"$work/app.log" 2>&1 &
app_pid=$!
session_track "$app_pid"
wait_for_ports 20 "$app_pid" "the app" "${ports[@]}"

for signal in TERM KILL; do
    step "the server stopped by SIG$signal"
    stop_jack "$signal"
    sleep 0.5
    kill -0 "$app_pid" 2>/dev/null || fail "the app ended with the server"
    start_jack
    step "the app's ports back after SIG$signal"
    wait_for_ports 10 "$app_pid" "the app" "${ports[@]}"
    # The test client opens only once the app's clients are all back: a client that closes while another
    # opens can leave a synchronous server waiting (see standalone_jack.sh).
    step "a note through them after SIG$signal"
    bounded 20 "$client" play --wait 5 "TALMO MIDI:midi_in" TALMO:out_1 TALMO:out_2 3 \
        >"$work/played.out" 2>>"$work/client.log" || fail "the test client could not play (status $?)"
    same_kick "$(tail -n 1 "$work/played.out")" "$rendered" "the kick after SIG$signal" JACK
done

step "the app's exit on an interrupt"
kill -INT "$app_pid"
wait_for_exit "$app_pid" 10 || fail "the app did not quit within 10 s of an interrupt"
[ "$exit_status" -eq 0 ] || fail "the app quit with status $exit_status"
no_ports_left "the app"
step "done"
echo "the app came back with each restart of its JACK server and played the kick"
