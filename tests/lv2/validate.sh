#!/usr/bin/env bash
# Runs lv2_validate on the bundle and fails on any error that is not in the known list
# (the errors that JUCE's own ttl writer produces). The plug-in URI, parameter IDs and blank nodes are normalised.
# usage: validate.sh BUNDLE KNOWN_ERRORS PLUGIN_URI
set -euo pipefail
bundle="$1"
known="$2"
uri="$3"
actual="$(mktemp)"
trap 'rm -f "$actual"' EXIT

{ lv2_validate "$bundle"/*.ttl 2>&1 || true; } \
    | awk '/^error:/ { if (msg) print msg; msg = $0; next }
           /^       / { sub(/^ +/, ""); msg = msg " | " $0; next }
           END { if (msg) print msg }' \
    | sed -E "s#${uri}#PLUGIN#g; s#PLUGIN:[a-z0-9_]+#PLUGIN:ID#g; s#\| b[0-9]+#| BLANK#g; s#(PLUGIN:Program \| )[0-9]+#\1N#g" \
    | sort -u > "$actual"

new="$(comm -23 "$actual" <(sort -u "$known"))"
if [ -n "$new" ]; then
    echo "lv2_validate reports errors beyond the known list:"
    echo "$new"
    exit 1
fi
echo "lv2_validate: $(wc -l < "$actual") known error kinds, no new ones"
