#!/usr/bin/env bash
# Starts the stand-alone app with a settings file the framework cannot read (a processing instruction and
# text inside the root: its parser never returns) and checks that the window opens, that the file was moved
# aside unchanged, and that a message says so.
set -uo pipefail
app="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config"
settings="$home/.config/TALMO.settings"
kept="$home/.config/TALMO unreadable.settings"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES><VALUE name="windowX" val="10"/><?x a?>t</PROPERTIES>\n' >"$settings"
cp "$settings" "$home/original"

HOME="$home" "$app" >"$home/log" 2>&1 &
pid=$!
window="" message=""
for _ in $(seq 1 40); do
    sleep 0.25
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the app exited early:"; cat "$home/log"; exit 1
    fi
    tree="$(xwininfo -root -tree 2>/dev/null)"
    grep -q '"TALMO"' <<<"$tree" && window=yes
    grep -q '"Settings not read"' <<<"$tree" && message=yes
    [ -n "$window" ] && [ -n "$message" ] && break
done
kill -TERM "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ -n "$window" ] || { echo "no TALMO window appeared within 10 s"; exit 1; }
[ -n "$message" ] || { echo "no message said the settings were set aside"; exit 1; }
cmp -s "$kept" "$home/original" || { echo "the settings file was not kept as '$kept'"; ls -la "$home/.config"; exit 1; }
echo "window opened, settings kept aside"
