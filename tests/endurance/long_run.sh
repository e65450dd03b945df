#!/usr/bin/env bash
# The long form of the endurance run: 10,000 sequences (SEQUENCES=<n> for another number, FIRST_SEED=<n>
# for other seeds), played by the sixteen shards of the endurance test side by side (JOBS=<n> at once,
# default: all sixteen). Prints each failing sequence with its replay command, then the figures of the
# whole run: sequences, steps, frames, seconds, the scenes entered, the puzzles and grids entered and
# solved. Exits non-zero when a sequence failed.
#   long_run.sh <test_endurance binary>
set -uo pipefail
binary=$1
sequences=${SEQUENCES:-10000}
first=${FIRST_SEED:-1}
jobs=${JOBS:-16}
shards=16
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

started=$(date +%s.%N)
seq 0 $((shards - 1)) | xargs -P "$jobs" -I{} sh -c \
    "SABLEWING_ENDURANCE_SEQUENCES=$sequences SABLEWING_ENDURANCE_FIRST_SEED=$first \
     '$binary' --gtest_filter='Shards/Endurance.Sequences/{}' > '$logs/{}.log' 2>&1; echo \$? > '$logs/{}.rc'"
ended=$(date +%s.%N)

status=0
for i in $(seq 0 $((shards - 1))); do
    if [[ "$(cat "$logs/$i.rc" 2>/dev/null)" != 0 ]]; then
        status=1
        grep -h -A1 "failed at step\|the process died" "$logs/$i.log" || tail -20 "$logs/$i.log"
    fi
done
cat "$logs"/*.log | grep -h '^endurance: shard' | awk -v wall="$(echo "$ended - $started" | bc)" '
    function merge(map, key,   i, old, out) {
        old = maps[key]
        if (old == "") { maps[key] = map; return }
        out = ""
        for (i = 1; i <= length(map); i++) out = out ((substr(map, i, 1) == "1" || substr(old, i, 1) == "1") ? "1" : "0")
        maps[key] = out
    }
    function ones(m,   i, n) { n = 0; for (i = 1; i <= length(m); i++) n += substr(m, i, 1) == "1"; return n }
    {
        for (f = 4; f <= NF; f++) {
            split($f, kv, "=")
            if (kv[1] ~ /_map$/) merge(kv[2], kv[1])
            else if (kv[1] !~ /_grids$/) sum[kv[1]] += kv[2]
        }
        shards++
    }
    END {
        printf "endurance, long form: %d shards, %d sequences, %d steps, %d frames (%.1f hours of play at 30 a second)\n",
               shards, sum["sequences"], sum["steps"], sum["frames"], sum["frames"] / 30 / 3600
        printf "  %.0f s on the clock (the sequences took %.0f s together, side by side in the shards); failures: %d\n",
               wall, sum["seconds"], sum["failures"]
        printf "  scene entries: title %d, parents'\'' screen %d, puzzles %d; puzzles and grids entered %d/60, solved to the celebration %d/60\n",
               sum["entries_title"], sum["entries_credits2"], sum["entries_puzzle"], ones(maps["entered_map"]), ones(maps["solved_map"])
        printf "  finger and mouse events the one-touch rule dropped: %d; sequences ended by YES on the exit dialog: %d\n",
               sum["fingers_ignored"], sum["exits"]
    }'
exit $status
