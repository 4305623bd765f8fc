#!/usr/bin/env bash
# The stand-alone app starting, playing and quitting again and again on a private synchronous JACK server
# while other clients open and close all the time (a patchbay, jack_lsp): the server must never stall. Each
# run starts the app, hears a note through it and quits it; a stall shows as a recording that stops, an app
# that does not quit or a server that no longer answers.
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

player_done() { ! kill -0 "$player" 2>/dev/null; }

for ((run = 1; run <= runs; run++)); do
    step "run $run: the test client, then the app"
    "$client" play --wait 10 TALMO:midi_in TALMO:out_1 TALMO:out_2 1 >"$work/played.out" 2>>"$work/client.log" &
    player=$!
    session_track "$player"
    wait_until 10 --while "$player" grep -qx ready "$work/played.out" || fail "run $run: the test client could not open a JACK client"
    HOME="$home" "$app" >>"$work/app.log" 2>&1 &
    app_pid=$!
    session_track "$app_pid"
    wait_until 15 --while "$app_pid" player_done || {
        kill -0 "$app_pid" 2>/dev/null || fail "run $run: the app exited while it was to play"
        fail "run $run: the test client neither played nor gave up within 15 s (a stalled server)"
    }
    wait "$player"
    case $? in
        0) same_kick "$(tail -n 1 "$work/played.out")" "$rendered" "run $run" JACK ;;
        2) fail "run $run: the app did not open the JACK port $(tail -n 1 "$work/client.log") within 10 s" ;;
        *) fail "run $run: the test client could not play ($(tail -n 1 "$work/client.log"))" ;;
    esac
    kill -INT "$app_pid"
    wait_for_exit "$app_pid" 10 || fail "run $run: the app did not quit within 10 s of an interrupt"
    [ "$exit_status" -eq 0 ] || fail "run $run: the app quit with status $exit_status"
    jack_ports >/dev/null || fail "run $run: the server no longer answers"
done

step "done"
opened=0
for pid in "${churn_pids[@]}"; do kill -TERM "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
for ((i = 0; i < churners; i++)); do
    count="$(sed -nE 's/^opened=([0-9]+)$/\1/p' "$work/churn$i.out")"
    opened=$(( opened + ${count:-0} ))
done
echo "$runs runs of the app, $churners clients coming and going ($opened opened) and $busy busy loops: no stall"
