#!/usr/bin/env bash
# The LV2 UI inside jalv.gtk3 answers input as it comes, not at the host's idle calls: with jalv calling
# the UI's idle once a second, a wheel notch on a knob redraws the main screen, and a click on the main
# screen flashes it (the click plays the kick, the panel's timer shows the hit), each well within that
# second, at 1x and with the editor dragged to 2x. Pictures of both sizes go to ARTEFACT_DIR.
# usage: jalv_answer.sh LV2_DIR PLUGIN_URI ANSWER_PROBE ARTEFACT_DIR
set -uo pipefail
lv2_dir="$1" uri="$2" probe="$3" artefacts="$4"
source "$(dirname "$0")/../jack/session.sh"
source "$(dirname "$0")/jalv_window.sh"
jalv.gtk3 --help >/dev/null 2>&1 || skip "jalv.gtk3 cannot start"
session_screen=2800x1600x24 # room for the editor at 2x
session_start

export LV2_PATH="$(dirname "$(cd "$lv2_dir" && pwd)")"
export HOME="$work/home"
mkdir -p "$HOME" "$artefacts"
idle_hz=1
limit_ms=250 # an answer at an idle call would take 500 ms on average

# Runs the probe for KIND (wheel or click) COUNT times and fails unless the mean answer is within the limit.
answers() {
    local kind="$1" count="$2" quiet_ms="$3" what="$4" summary mean
    step "$what"
    bounded 30 "$probe" "$ui" "$kind" "$count" "$quiet_ms" >"$work/$kind.log" 2>&1 \
        || fail "$what: the probe failed (status $?)"
    summary="$(tail -n 1 "$work/$kind.log")"
    echo "$what: $summary (ms)"
    mean="$(awk '$1 == "mean" { print $2 }' <<<"$summary")"
    awk -v m="${mean:-1e9}" -v l="$limit_ms" 'BEGIN { exit !(m < l) }' \
        || fail "$what: answered in $mean ms on average, not within $limit_ms ms: the UI waits for the host's idle calls"
}

step "jalv start, the UI's idle at $idle_hz Hz"
jalv.gtk3 --jack-name talmo-jalv --exact-jack-name --update-frequency "$idle_hz" "$uri" >"$work/jalv.log" 2>&1 &
jalv_pid=$!
session_track "$jalv_pid"
wait_until 10 --while "$jalv_pid" find_ui || fail "no jalv window holding the TALMO UI appeared within 10 s"

answers wheel 6 300 "wheel notches on L1 TUNE to the main screen redrawn"
answers click 3 400 "clicks on the main screen to its flash"
bounded 10 import -window "$ui" -define png:compression-level=1 "$artefacts/jalv-ui-1x.png" 2>"$work/import.log" || fail "could not capture the UI window"

step "the editor dragged to 2x"
bounded 15 "$probe" "$ui" grip 2 >"$work/grip.log" 2>&1 || fail "the editor did not grow to 2x: $(cat "$work/grip.log")"
cat "$work/grip.log"
answers wheel 4 300 "at 2x, wheel notches on L1 TUNE to the main screen redrawn"
step "the 2x picture"
bounded 10 import -window "$ui" -define png:compression-level=1 "$artefacts/jalv-ui-2x.png" 2>"$work/import.log" || fail "could not capture the UI window"
step "the 2x picture against the 1x one"
difference="$(compare -metric RMSE "$artefacts/jalv-ui-1x.png" \( "$artefacts/jalv-ui-2x.png" -resize 50% \) null: 2>&1 \
    | sed -nE 's/.*\(([0-9.e-]+)\).*/\1/p')"
echo "difference: ${difference:-?} (RMSE, 0-1)"
awk -v d="${difference:-1}" 'BEGIN { exit !(d < 0.1) }' || fail "the UI at 2x does not show the panel it showed at 1x"
step "done"
