#!/usr/bin/env bash
# By hand, not in the test command: how fast the LV2 UI inside jalv.gtk3 answers, against the stand-alone
# app, on one private X display and JACK server (no window manager). For each, the answer probe sends
# wheel notches on L1 TUNE (to the main screen redrawn) and clicks on the main screen (to its flash), and
# prints the mean, median, least and most answer in milliseconds. Options after the app go to jalv
# (--update-frequency 60, say); WHEELS and CLICKS set the numbers of inputs (default 30 and 12).
# usage: compare_answers.sh LV2_DIR PLUGIN_URI TALMO_STANDALONE ANSWER_PROBE [JALV_OPTION...]
set -uo pipefail
source "$(dirname "$0")/../jack/session.sh"
source "$(dirname "$0")/jalv_window.sh"
lv2_dir="$1" uri="$2" app="$3" probe="$4"
shift 4
session_seconds=600
session_start

export LV2_PATH="$(dirname "$(cd "$lv2_dir" && pwd)")"
export HOME="$work/home"
mkdir -p "$HOME"
app_frame=(4 30) # the stand-alone window's border and title bar around the editor

# measure WINDOW WHO [PANEL_X PANEL_Y]: the answer times of the panel in WINDOW, named WHO.
measure() {
    local window="$1" who="$2"
    shift 2
    echo "$who, wheel: $(bounded 120 "$probe" "$window" wheel "${WHEELS:-30}" 300 "$@" | tail -n 1)"
    echo "$who, click: $(bounded 120 "$probe" "$window" click "${CLICKS:-12}" 500 "$@" | tail -n 1)"
}

step "jalv start${*:+ $*}"
jalv.gtk3 --jack-name talmo-jalv --exact-jack-name "$@" "$uri" >"$work/jalv.log" 2>&1 &
jalv_pid=$!
session_track "$jalv_pid"
wait_until 10 --while "$jalv_pid" find_ui || fail "no jalv window holding the TALMO UI appeared within 10 s"
sleep 1
measure "$ui" "jalv" 0 0
kill -TERM "$jalv_pid"
wait_for_exit "$jalv_pid" 10 || fail "jalv did not quit"

step "stand-alone start"
start_app "$HOME" 20
window="$(bounded 5 xwininfo -root -tree | awk '/"TALMO": \("TALMO"/ { print $1; exit }')"
sleep 1
measure "$window" "stand-alone" "${app_frame[@]}"
step "done"
