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

HOME="$home" "$app" >"$work/app.log" 2>&1 &
app_pid=$!
session_track "$app_pid"
for port in "TALMO:out_1" "TALMO:out_2" "TALMO MIDI:midi_in"; do
    wait_for_port "$port" 15 "$app_pid" || fail_with_log "$work/app.log" "the app did not open the JACK port $port"
done

played="$("$client" play "TALMO MIDI:midi_in" TALMO:out_1 TALMO:out_2 3)" || fail "the test client could not play"
"$render" --preset 0 --bits 32f --seconds 3 -o "$work/render.wav" >/dev/null || fail "talmo-render failed"
rendered="$("$client" measure "$work/render.wav")" || fail "could not measure the render"
echo "through JACK: $played"
echo "talmo-render: $rendered"

awk -v s="$(field "$played" silence_dbfs)" 'BEGIN { exit !(s < -90) }' || fail "the app made sound before the note"
awk -v o="$(field "$played" onset_ms)" 'BEGIN { exit !(o >= 0 && o < 100) }' || fail "no kick within 100 ms of the note"
within "$played" peak_dbfs "$(field "$rendered" peak_dbfs)" 0.5 || fail "the peak differs from talmo-render's by more than 0.5 dB"
within "$played" energy_db "$(field "$rendered" energy_db)" 0.5 || fail "the energy differs from talmo-render's by more than 0.5 dB"

kill -INT "$app_pid"
wait_for_exit "$app_pid" 10 || fail_with_log "$work/app.log" "the app did not quit within 10 s of an interrupt"
[ "$exit_status" -eq 0 ] || fail_with_log "$work/app.log" "the app quit with status $exit_status"
grep -q 'deviceType="JACK"' "$home/.config/TALMO.settings" || fail "the settings lost the JACK device"
grep -q 'name="filterState"' "$home/.config/TALMO.settings" || fail "the settings lack the sound (filterState)"
left="$(jack_lsp 2>/dev/null | grep -v '^system:')"
[ -z "$left" ] || fail "JACK ports left after the app quit: $left"
echo "the app played the kick through JACK and quit cleanly"
