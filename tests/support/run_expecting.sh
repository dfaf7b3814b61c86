#!/bin/sh
# Runs a command and makes both its exit status and its output the verdict: fails unless the
# command exits with STATUS and its output (standard output and error, lines joined) matches
# the extended regular expression PATTERN.
# Usage: run_expecting.sh STATUS PATTERN COMMAND [ARGUMENTS...]
want=$1 pattern=$2
shift 2
out=$("$@" 2>&1)
got=$?
printf '%s\n' "$out"
if [ "$got" -ne "$want" ]; then
  echo "run_expecting: exit $got, expected $want" >&2
  exit 1
fi
if ! printf '%s' "$out" | tr '\n' ' ' | grep -Eq -e "$pattern"; then
  echo "run_expecting: the output does not match: $pattern" >&2
  exit 1
fi
