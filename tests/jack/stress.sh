#!/usr/bin/env bash
# The stand-alone app starting, playing and quitting again and again on a private synchronous JACK server
# while other clients open and close all the time (a patchbay, jack_lsp): the server must never stall. Each
# run starts the app, plays a note through it from a client that opens once the app is up, and quits it;
# a stall shows as an app that never comes up, a recording that stops, an app that does not quit or a
# server that no longer answers.
# usage: stress.sh APP TALMO_RENDER NOTE_CLIENT [RUNS [CHURNERS [BUSY]]]
#   RUNS runs (3), with CHURNERS loops of clients coming and going (2) and BUSY busy loops loading the
#   machine (0).
set -uo pipefail
app="$1" render="$2" client="$3" runs="${4:-3}" churners="${5:-2}" busy="${6:-0}"
source "$(dirname "$0")/session.sh"
session_seconds=$(( 20 + runs * 10 ))
session_start

home="$(jack_settings_home)"
step "talmo-render"
bounded 20 "$render" --preset 0 --bits 32f --seconds 1 -o "$work/render.wav" >>"$work/render.log" 2>&1 \
    || fail "talmo-render failed (status $?)"
rendered="$(bounded 10 "$client" measure "$work/render.wav" 2>>"$work/client.log")" || fail "could not measure the render"

step "$churners clients coming and going, $busy busy loops"
for ((i = 0; i < busy; i++)); do
    bash -c 'while :; do :; done' &
    session_track $!
done
# Each churner opens short-lived clients one after another, jack_lsp's and ones that activate a port; one
# that has not closed after 5 s is killed and counted (a client's own trouble, not the server's).
churn() {
    local n=0
    while :; do
        if (( n++ % 2 )); then timeout -k 1 5 jack_lsp >/dev/null 2>&1; else timeout -k 1 5 "$client" blink 2>>"$work/churn.log"; fi
        [ $? -lt 124 ] || printf . >>"$work/stuck$1"
        printf . >>"$work/opened$1"
    done
}
for ((i = 0; i < churners; i++)); do
    churn "$i" &
    session_track $!
done

for ((run = 1; run <= runs; run++)); do
    step "run $run: the app's start, a note through it, its exit"
    start_app "$home" 20
    play_through_app 1 "run $run"
    same_kick "$played" "$rendered" "run $run" JACK
    kill -INT "$app_pid"
    wait_for_exit "$app_pid" 10 || fail "run $run: the app did not quit within 10 s of an interrupt"
    [ "$exit_status" -eq 0 ] || fail "run $run: the app quit with status $exit_status"
    wait_until 10 jack_ports >/dev/null || fail "run $run: the server did not answer within 10 s"
done

step "done"
opened=$(cat "$work"/opened* 2>/dev/null | wc -c)
stuck=$(cat "$work"/stuck* 2>/dev/null | wc -c)
echo "$runs runs of the app, $churners churners ($opened clients opened, $stuck of them killed after 5 s) and $busy busy loops: no stall"
