#!/usr/bin/env bash
# The stand-alone app on a private JACK server: once it is up, a test client plays one note-on into its
# JACK MIDI port and records its outputs; the kick must match talmo-render's for the same preset, and the
# app must quit cleanly on an interrupt, keep its JACK setup and sound, and leave no JACK client.
# usage: standalone_jack.sh APP TALMO_RENDER NOTE_CLIENT
set -uo pipefail
app="$1" render="$2" client="$3"
source "$(dirname "$0")/session.sh"
session_start

home="$(jack_settings_home)"

step "app start"
start_app "$home" 20
step "the test client's note through the app's JACK ports"
play_through_app 3 "the app's kick"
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
