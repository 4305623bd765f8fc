#!/usr/bin/env bash
# The stand-alone app on a private JACK server: a test client plays one note-on into its JACK MIDI
# port and records its outputs; the kick must match talmo-render's for the same preset, and the
# app must quit cleanly on an interrupt, keep its JACK setup and sound, and leave no JACK client.
# usage: standalone_jack.sh APP TALMO_RENDER NOTE_CLIENT
set -uo pipefail
app="$1" render="$2" client="$3"
source "$(dirname "$0")/session.sh"
session_start

home="$work/home"
mkdir -p "$home/.config"
cat >"$home/.config/TALMO.settings" <<'SETTINGS'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>
  </VALUE>
</PROPERTIES>
SETTINGS

# libjack keeps one table of the server's clients' semaphores per process, by client number. A
# client that closes just as the app (two clients: JUCE's audio and the MIDI port) opens its
# second, under the number it freed, can leave that one waiting on the closed client's semaphore
# through every cycle, which halts a synchronous server. So one client, opened before the app,
# watches for the ports, rather than one jack_lsp per look.
step "watching for the app's JACK ports"
ports=("TALMO:out_1" "TALMO:out_2" "TALMO MIDI:midi_in")
timeout -k 1 25 "$client" wait 20 "${ports[@]}" >"$work/wait.out" 2>"$work/wait.log" &
waiter=$!
session_track "$waiter"
wait_until 10 --while "$waiter" grep -qx ready "$work/wait.out" || fail "the test client could not watch the JACK ports"
step "app start"
HOME="$home" "$app" >"$work/app.log" 2>&1 &
app_pid=$!
session_track "$app_pid"
step "the app's JACK ports"
waiter_done() { ! kill -0 "$waiter" 2>/dev/null; }
wait_until 25 --while "$app_pid" waiter_done || {
    kill -0 "$app_pid" 2>/dev/null || fail "the app exited before it opened its JACK ports"
    fail "the test client did not end its wait for the ports"
}
wait "$waiter"
case $? in
    0) ;;
    2) fail "the app did not open the JACK port $(cat "$work/wait.log") within 20 s" ;;
    *) fail "the test client's wait for the ports failed" ;;
esac

step "the test client's note through the app"
played="$(bounded 20 "$client" play "TALMO MIDI:midi_in" TALMO:out_1 TALMO:out_2 3 2>>"$work/client.log")" \
    || fail "the test client could not play (status $?)"
step "talmo-render"
bounded 20 "$render" --preset 0 --bits 32f --seconds 3 -o "$work/render.wav" >>"$work/render.log" 2>&1 \
    || fail "talmo-render failed (status $?)"
rendered="$(bounded 10 "$client" measure "$work/render.wav" 2>>"$work/client.log")" || fail "could not measure the render"
echo "through JACK: $played"
echo "talmo-render: $rendered"

awk -v s="$(field "$played" silence_dbfs)" 'BEGIN { exit !(s < -90) }' || fail "the app made sound before the note"
awk -v o="$(field "$played" onset_ms)" 'BEGIN { exit !(o >= 0 && o < 100) }' || fail "no kick within 100 ms of the note"
within "$played" peak_dbfs "$(field "$rendered" peak_dbfs)" 0.5 || fail "the peak differs from talmo-render's by more than 0.5 dB"
within "$played" energy_db "$(field "$rendered" energy_db)" 0.5 || fail "the energy differs from talmo-render's by more than 0.5 dB"

step "the app's exit on an interrupt"
kill -INT "$app_pid"
wait_for_exit "$app_pid" 10 || fail "the app did not quit within 10 s of an interrupt"
[ "$exit_status" -eq 0 ] || fail "the app quit with status $exit_status"
grep -q 'deviceType="JACK"' "$home/.config/TALMO.settings" || fail "the settings lost the JACK device"
grep -q 'name="filterState"' "$home/.config/TALMO.settings" || fail "the settings lack the sound (filterState)"
no_ports_left "the app"
step "done"
echo "the app played the kick through JACK and quit cleanly"
