#!/usr/bin/env bash
# Starts the stand-alone app on the current X display with a throw-away HOME and checks that
# it opens a "TALMO" window and keeps running until it is asked to quit.
set -uo pipefail
app="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

HOME="$home" "$app" >"$home/log" 2>&1 &
pid=$!
found=""
for _ in $(seq 1 40); do
    sleep 0.25
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the app exited early:"; cat "$home/log"; exit 1
    fi
    if xwininfo -root -tree 2>/dev/null | grep -q '"TALMO"'; then found=yes; break; fi
done
kill -TERM "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ -n "$found" ] || { echo "no TALMO window appeared"; exit 1; }
echo "stand-alone window opened"
