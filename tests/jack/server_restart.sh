#!/usr/bin/env bash
# The stand-alone app through a restart of its JACK server, stopped cleanly and killed: it keeps running,
# its audio and MIDI ports come back once the server does, and a note through them plays the kick
# talmo-render plays.
# usage: server_restart.sh APP TALMO_RENDER NOTE_CLIENT
set -uo pipefail
app="$1" render="$2" client="$3"
source "$(dirname "$0")/session.sh"
session_start

home="$(jack_settings_home)"

# The test client opens once, as the restarted server's first client (tried again while the server is
# still starting), waits there for the app's ports, plays, and only then closes.
start_player() {
    local until=$(( $(session_elapsed) / 1000000 + 10 ))
    while :; do
        "$client" play --wait 10 TALMO:midi_in TALMO:out_1 TALMO:out_2 3 \
            >"$work/played.out" 2>>"$work/client.log" &
        player=$!
        if wait_until 3 --while "$player" grep -qx ready "$work/played.out"; then
            session_track "$player"
            return
        fi
        kill "$player" 2>/dev/null
        wait "$player" 2>/dev/null
        [ $(( $(session_elapsed) / 1000000 )) -lt "$until" ] \
            || fail "the test client could not open a JACK client within 10 s"
        sleep 0.1
    done
}

player_done() { ! kill -0 "$player" 2>/dev/null; }

# Waits for the test client's note and holds what it recorded against talmo-render's kick.
check_played() {
    local what="$1"
    wait_until 20 --while "$app_pid" player_done || {
        kill -0 "$app_pid" 2>/dev/null || fail "$what: the app exited"
        fail "$what: the test client neither played nor gave up within 20 s"
    }
    wait "$player"
    case $? in
        0) ;;
        2) fail "$what: the app did not open the JACK port $(tail -n 1 "$work/client.log") within 10 s" ;;
        *) fail "$what: the test client could not play" ;;
    esac
    same_kick "$(tail -n 1 "$work/played.out")" "$rendered" "$what" JACK
}

plays_to_system() { bounded 3 jack_lsp -c TALMO:out_1 2>/dev/null | grep -qx '   system:playback_1'; }

step "talmo-render"
bounded 20 "$render" --preset 0 --bits 32f --seconds 3 -o "$work/render.wav" >>"$work/render.log" 2>&1 \
    || fail "talmo-render failed (status $?)"
rendered="$(bounded 10 "$client" measure "$work/render.wav" 2>>"$work/client.log")" \
    || fail "could not measure the render"

step "app start"
start_player
HOME="$home" "$app" >"$work/app.log" 2>&1 &
app_pid=$!
session_track "$app_pid"
check_played "the kick at the start"

for signal in TERM KILL; do
    step "the server stopped by SIG$signal"
    stop_jack "$signal"
    sleep 0.5
    kill -0 "$app_pid" 2>/dev/null || fail "the app ended with the server"
    start_jack --unchecked
    step "the app's ports back after SIG$signal, and a note through them"
    start_player
    check_played "the kick after SIG$signal"
    plays_to_system || fail "the app's outputs are not connected to system:playback after SIG$signal"
done

step "the app's exit on an interrupt"
kill -INT "$app_pid"
wait_for_exit "$app_pid" 10 || fail "the app did not quit within 10 s of an interrupt"
[ "$exit_status" -eq 0 ] || fail "the app quit with status $exit_status"
no_ports_left "the app"
step "done"
echo "the app came back with each restart of its JACK server and played the kick"
