#!/usr/bin/env bash
# The LV2 plug-in inside jalv.gtk3 on a private JACK server and X display:
#  1. loaded by its URI, its UI window shows the editor (not blank, in the editor's own size
#     ratio and colours), a note through jalv's MIDI port plays factory program 0, jalv quits
#     cleanly on SIGTERM and leaves no JACK port behind;
#  2. a preset chosen with jalv's preset option and a parameter the host sets (-c) both reach the
#     sound, and the plug-in reports the preset's parameter values back to the host.
# usage: jalv_host.sh LV2_DIR PLUGIN_URI TALMO_RENDER NOTE_CLIENT EDITOR_SNAPSHOT
set -uo pipefail
lv2_dir="$1" uri="$2" talmo_render="$3" client="$4" snapshot="$5"
source "$(dirname "$0")/../jack/session.sh"
source "$(dirname "$0")/jalv_window.sh"
jalv.gtk3 --help >/dev/null 2>&1 || skip "jalv.gtk3 cannot start"
session_start

lv2_dir="$(cd "$lv2_dir" && pwd)"
export LV2_PATH="$(dirname "$lv2_dir")"
export HOME="$work/home"
mkdir -p "$HOME"
name="talmo-jalv"
seconds=2.5
preset_program=80
master=-12

# Starts jalv with the given options; $jalv_pid and $work/jalv.log.
start_jalv() {
    step "jalv start${*:+ $*}"
    jalv.gtk3 --jack-name "$name" --exact-jack-name "$@" "$uri" >"$work/jalv.log" 2>&1 &
    jalv_pid=$!
    session_track "$jalv_pid"
    step "jalv's JACK ports"
    wait_for_ports 20 "$jalv_pid" jalv "$name:in" "$name:audio_out_1" "$name:audio_out_2"
}

stop_jalv() {
    step "jalv's exit on SIGTERM"
    kill -TERM "$jalv_pid"
    wait_for_exit "$jalv_pid" 10 || fail "jalv did not quit within 10 s of SIGTERM"
    [ "$exit_status" -eq 0 ] || fail "jalv quit with status $exit_status"
    no_ports_left jalv
}

# Measurements of a note played through jalv, and of talmo-render's kick for the given options.
play() {
    bounded 20 "$client" play "$name:in" "$name:audio_out_1" "$name:audio_out_2" "$seconds" 2>>"$work/client.log"
}
render() {
    bounded 20 "$talmo_render" --bits 32f --seconds "$seconds" -o "$work/render.wav" "$@" >>"$work/render.log" 2>&1 \
        && bounded 10 "$client" measure "$work/render.wav" 2>>"$work/client.log"
}
# The last value of each parameter the plug-in reported in a jalv --dump log, one "id value" a line;
# jalv's own messages can cut into a dumped line, so only whole parameter IDs count.
reports() {
    awk '/^## Plugin => UI/ { from = 1; next } /^## / { from = 0 }
        from && /patch:property/ { p = $2; sub(/.*:/, "", p); sub(/>.*/, "", p) }
        from && /patch:value/ && p ~ /^[a-z0-9_]+$/ { v = $2; gsub(/"|\^\^.*/, "", v); last[p] = v; p = "" }
        END { for (p in last) print p, last[p] }' "$1"
}

# --- 1. the UI window, program 0, a clean quit
step "the editor's own picture"
bounded 30 "$snapshot" "$work/editor.png" >"$work/snapshot.log" 2>&1 || fail "the editor snapshot failed (status $?)"
start_jalv
step "jalv's window with the TALMO UI"
wait_until 10 --while "$jalv_pid" find_ui || fail "no jalv window holding the TALMO UI appeared within 10 s"
sleep 0.5 # the editor's first paint
bounded 10 import -window "$ui" "$work/ui.png" 2>"$work/import.log" || fail "could not capture the UI window"

read -r ui_w ui_h ui_max ui_min <<<"$(identify -format '%w %h %[fx:maxima] %[fx:minima]' "$work/ui.png")"
read -r ed_w ed_h <<<"$(identify -format '%w %h' "$work/editor.png")"
echo "UI window ${ui_w}x${ui_h}, the editor's own picture ${ed_w}x${ed_h}"
awk -v a="$ui_w" -v b="$ui_h" -v c="$ed_w" -v d="$ed_h" 'BEGIN { r = (a / b) / (c / d); exit !(r > 0.99 && r < 1.01) }' \
    || fail "the UI window's size ratio differs from the editor's"
awk -v a="$ed_w" -v b="$ed_h" 'BEGIN { r = (a / b) / (1344 / 714); exit !(r > 0.99 && r < 1.01) }' \
    || fail "the editor's size ratio is not the panel's 1344:714"
awk -v hi="$ui_max" -v lo="$ui_min" 'BEGIN { exit !(hi > 0 && lo < 1) }' || fail "the UI window is blank (all black or all white)"
difference="$(compare -metric RMSE "$work/ui.png" \( "$work/editor.png" -resize "${ui_w}x${ui_h}!" \) null: 2>&1 | sed -nE 's/.*\(([0-9.e-]+)\).*/\1/p')"
echo "difference from the editor's own picture: ${difference:-?} (RMSE, 0-1)"
awk -v d="${difference:-1}" 'BEGIN { exit !(d < 0.1) }' || fail "the UI window does not show the editor's picture"

step "the test client's note through jalv"
played="$(play)" || fail "the test client could not play through jalv"
step "talmo-render of program 0"
rendered="$(render --preset 0)" || fail "talmo-render --preset 0 failed"
same_kick "$played" "$rendered" "program 0" jalv
stop_jalv

# --- 2. a preset from jalv's preset option and a parameter from the host
step "talmo-render of program 0 and program $preset_program"
reference="$(render --preset 0 --set "master=$master")" || fail "talmo-render --preset 0 failed"
expected="$(render --preset "$preset_program" --set "master=$master")" || fail "talmo-render --preset $preset_program failed"
awk -v a="$(field "$reference" energy_db)" -v b="$(field "$expected" energy_db)" 'BEGIN { d = a - b; exit !(d > 1 || d < -1) }' \
    || fail "program $preset_program sounds too much like program 0 to show the preset loading: choose another"
start_jalv --dump --preset "$uri:preset$((preset_program + 1))" --control "talmo_master=$master"
step "the test client's note through jalv"
played="$(play)" || fail "the test client could not play through jalv"
same_kick "$played" "$expected" "program $preset_program at master $master dB" jalv
stop_jalv

# The plug-in tells the host its parameter values ("Plugin => UI" patch:Set, the path every change
# of the plug-in's own takes to the host, knob moves included): after the preset, every one, and
# some away from the defaults in the bundle, which is all the host knew of them before.
step "the values the plug-in reported"
reports "$work/jalv.log" >"$work/reported"
defaults="$(awk '/^plug:[a-z0-9_]+$/ { p = substr($1, 6); next } p != "" && NF == 0 { p = "" }
    p != "" && /lv2:default/ { print p, $2; p = "" }' "$lv2_dir/dsp.ttl")"
parameters="$(grep -c . <<<"$defaults")"
count="$(grep -c . "$work/reported")"
changed="$(awk 'NR == FNR { d[$1] = $2; next } ($1 in d) && ($2 - d[$1] > 1e-4 || d[$1] - $2 > 1e-4)' \
    <(echo "$defaults") "$work/reported" | wc -l)"
echo "the plug-in reported $count of its $parameters parameters to jalv, $changed away from their defaults"
[ "$count" -eq "$parameters" ] || fail "the plug-in reported $count parameter values after the preset, not $parameters"
[ "$changed" -gt 0 ] || fail "every parameter the plug-in reported is at its default: the preset did not reach the host"
step "done"
echo "jalv hosted the plug-in, its UI, a preset and a host parameter change, and quit cleanly"
