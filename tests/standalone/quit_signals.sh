#!/usr/bin/env bash
# The stand-alone app asked to quit by a signal: an interrupt (Ctrl+C) and SIGTERM each end it with
# status 0, having written the sound it played back into its settings.
# usage: quit_signals.sh APP
set -uo pipefail
app="$1"
blob="$(dirname "$0")/state_blob.py"
source "$(dirname "$0")/../jack/session.sh"
session_start x11
# No JACK server: one the machine runs must not be found.
export JACK_DEFAULT_SERVER="talmo-none-$$"

# A sound other than the default: program 12 with the master output at -13.5 dB. The settings hold it
# with that one parameter only; the app saves every parameter, so a saved state reads differently.
sound='<PARAMETERS presetIndex="12" stateVersion="1"><PARAM id="master" value="-13.5"/></PARAMETERS>'
loaded="$(python3 "$blob" encode "$sound")" \
    || fail "could not encode the state"

window_shown() { xwininfo -root -tree 2>/dev/null | grep -q '"TALMO"'; }

for signal in INT TERM; do
    step "SIG$signal"
    home="$work/home-$signal"
    mkdir -p "$home/.config"
    settings="$home/.config/TALMO.settings"
    cat >"$settings" <<SETTINGS
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="filterState" val="$loaded"/>
</PROPERTIES>
SETTINGS
    HOME="$home" "$app" >"$work/app-$signal.log" 2>&1 &
    app_pid=$!
    session_track "$app_pid"
    wait_until 15 --while "$app_pid" window_shown || fail "the app showed no window within 15 s"
    kill "-$signal" "$app_pid"
    wait_for_exit "$app_pid" 10 || fail "the app did not quit within 10 s of SIG$signal"
    [ "$exit_status" -eq 0 ] || fail "the app quit on SIG$signal with status $exit_status"
    saved="$(python3 "$blob" decode "$settings")" || fail "the settings lack a readable sound after SIG$signal"
    grep -q '<PARAM id="l1_tune"' <<<"$saved" || fail "the state was not saved again on SIG$signal: $saved"
    grep -q 'presetIndex="12"' <<<"$saved" || fail "the saved state lost the program on SIG$signal"
    grep -q '<PARAM id="master" value="-13.5"' <<<"$saved" || fail "the saved state lost the master level on SIG$signal"
done
step "done"
echo "Ctrl+C and SIGTERM each quit the app with status 0 and kept its sound"
