#!/usr/bin/env bash
# Runs a program against a private JACK server (jackd -d dummy) and passes on its exit status.
# usage: with_server.sh PROGRAM [ARGUMENT...]
set -uo pipefail
source "$(dirname "$0")/session.sh"
session_start jack
"$@"
