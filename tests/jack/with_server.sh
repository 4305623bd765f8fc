#!/usr/bin/env bash
# Runs a program against a private JACK server (jackd -d dummy) and passes on its exit status.
# usage: with_server.sh PROGRAM [ARGUMENT...]
set -uo pipefail
source "$(dirname "$0")/session.sh"
session_start jack
step "$(basename "$1")"
bounded 60 "$@"
status=$?
case $status in
    0 | 77) exit "$status" ;;
    124) fail "$(basename "$1") did not end within its time" ;;
    *) fail "$(basename "$1") exited with status $status" ;;
esac
