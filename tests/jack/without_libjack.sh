#!/usr/bin/env bash
# The stand-alone app where no JACK library is installed: in a private mount namespace every
# libjack file reads as empty, and the app, set up for JACK, must still open its window, keep
# running and quit cleanly.
# usage: without_libjack.sh APP
set -uo pipefail
app="$1"
source "$(dirname "$0")/session.sh"
session_start x11

libraries=(/usr/lib/*/libjack.so* /usr/lib/libjack.so* /usr/local/lib/libjack.so*)
unshare --mount --propagation private true 2>/dev/null || skip "no private mount namespace here to hide libjack in"

home="$(jack_settings_home)"

# unshare and sh exec the app, so the tracked process is the app itself.
step "app start without libjack"
HOME="$home" unshare --mount --propagation private sh -c '
    for f in "$@"; do [ -e "$f" ] && mount --bind /dev/null "$f"; done
    exec "$0"' "$app" "${libraries[@]}" >"$work/app.log" 2>&1 &
app_pid=$!
session_track "$app_pid"

step "the app's window"
wait_until 10 --while "$app_pid" talmo_window || {
    kill -0 "$app_pid" 2>/dev/null || fail "the app exited without libjack"
    fail "no TALMO window appeared within 10 s without libjack"
}
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "the app exited without libjack"
grep -q "libjack" /proc/"$app_pid"/maps && fail "libjack is mapped in the app although it was hidden"

step "the app's exit on an interrupt"
kill -INT "$app_pid"
wait_for_exit "$app_pid" 10 || fail "the app did not quit within 10 s of an interrupt"
[ "$exit_status" -eq 0 ] || fail "the app quit with status $exit_status"
step "done"
echo "the app runs and quits cleanly where libjack cannot be loaded"
