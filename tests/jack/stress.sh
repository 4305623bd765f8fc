#!/usr/bin/env bash
# The stand-alone app starting, playing and quitting again and again on a private synchronous JACK server
# while other clients open and close all the time (a patchbay, jack_lsp): the server must never stall. Each
# run starts the app, plays a note through it from a client that opens once the app is up, and quits it;
# a stall shows as an app that never comes up, a recording that stops, an app that does not quit or a
# server that no longer answers.
# usage: stress.sh APP TALMO_RENDER NOTE_CLIENT [RUNS [CHURNERS [BUSY]]]
#   RUNS runs (3), with CHURNERS clients coming and going (2) and BUSY busy loops loading the machine (0).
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
churn_pids=()
for ((i = 0; i < churners; i++)); do
    "$client" churn "$session_seconds" >"$work/churn$i.out" 2>>"$work/churn.log" &
    churn_pids+=($!)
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
    jack_ports >/dev/null || fail "run $run: the server no longer answers"
done

step "done"
opened=0
for pid in "${churn_pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null
    session_wait_gone "$pid" 5 || fail "a client coming and going did not stop within 5 s"
    wait "$pid"
done
for ((i = 0; i < churners; i++)); do
    count="$(sed -nE 's/^opened=([0-9]+)$/\1/p' "$work/churn$i.out")"
    opened=$(( opened + ${count:-0} ))
done
echo "$runs runs of the app, $churners clients coming and going ($opened opened) and $busy busy loops: no stall"
