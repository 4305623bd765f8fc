#!/usr/bin/env bash
# The stand-alone app on a private JACK server: a test client plays one note-on into its JACK MIDI
# port and records its outputs; the kick must match talmo-render's for the same preset, and the
# app must quit cleanly on an interrupt, keep its JACK setup and sound, and leave no JACK client.
# usage: standalone_jack.sh APP TALMO_RENDER NOTE_CLIENT
set -uo pipefail
app="$1" render="$2" client="$3"
source "$(dirname "$0")/session.sh"
session_start

home="$(jack_settings_home)"

# The test client, opened before the app, waits for its ports, then plays; clients that come and go
# meanwhile are stress.sh's part.
step "the test client's start"
timeout -k 1 45 "$client" play --wait 20 TALMO:midi_in TALMO:out_1 TALMO:out_2 3 \
    >"$work/played.out" 2>"$work/client.log" &
player=$!
session_track "$player"
wait_until 10 --while "$player" grep -qx ready "$work/played.out" || fail "the test client could not open a JACK client"
step "app start"
HOME="$home" "$app" >"$work/app.log" 2>&1 &
app_pid=$!
session_track "$app_pid"
step "the app's JACK ports and the test client's note through them"
player_done() { ! kill -0 "$player" 2>/dev/null; }
wait_until 40 --while "$app_pid" player_done || {
    kill -0 "$app_pid" 2>/dev/null || fail "the app exited while it was to play (or before it opened its JACK ports)"
    fail "the test client neither played nor gave up within 40 s"
}
wait "$player"
case $? in
    0) played="$(tail -n 1 "$work/played.out")" ;;
    2) fail "the app did not open the JACK port $(tail -n 1 "$work/client.log") within 20 s" ;;
    *) fail "the test client could not play" ;;
esac
step "talmo-render"
bounded 20 "$render" --preset 0 --bits 32f --seconds 3 -o "$work/render.wav" >>"$work/render.log" 2>&1 \
    || fail "talmo-render failed (status $?)"
rendered="$(bounded 10 "$client" measure "$work/render.wav" 2>>"$work/client.log")" || fail "could not measure the render"
same_kick "$played" "$rendered" "the app's kick" JACK

step "the app's exit on an interrupt"
kill -INT "$app_pid"
wait_for_exit "$app_pid" 10 || fail "the app did not quit within 10 s of an interrupt"
[ "$exit_status" -eq 0 ] || fail "the app quit with status $exit_status"
grep -q 'deviceType="JACK"' "$home/.config/TALMO.settings" || fail "the settings lost the JACK device"
grep -q 'name="filterState"' "$home/.config/TALMO.settings" || fail "the settings lack the sound (filterState)"
no_ports_left "the app"
step "done"
echo "the app played the kick through JACK and quit cleanly"
