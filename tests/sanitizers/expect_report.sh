#!/usr/bin/env bash
# Runs the canary with one fault and passes when a sanitizer stopped it: a failing status and the
# sanitizer's report of that kind in its output.
#   expect_report.sh <sanitizer_canary> address|undefined|leak
set -uo pipefail
declare -A report=([address]="heap-buffer-overflow" [undefined]="runtime error: signed integer overflow"
                   [leak]="detected memory leaks")
output=$("$1" "$2" 2>&1)
rc=$?
if [[ $rc -eq 0 || $rc -eq 2 ]]; then
    echo "the $2 fault ended with status $rc:"
    echo "$output"
    exit 1
fi
if ! grep -qF "${report[$2]}" <<<"$output"; then
    echo "no '${report[$2]}' report for the $2 fault (status $rc):"
    echo "$output"
    exit 1
fi
echo "the $2 fault was reported and failed (status $rc)"
