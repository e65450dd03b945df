#!/usr/bin/env bash
# Starts the game binary in environments a user's machine may present (no usable temporary folder, no
# preference folder, a link planted where the fallback folder goes or at the settings file, copies
# started at once, no display) and checks that it starts (or ends at once when it cannot show
# anything), where its files go, and that nothing is written where it must not be.
#   odd_environments.sh <sablewing binary>
set -uo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
uid=$(id -u)
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Runs the game for a few frames on SDL's dummy driver in a clean environment plus the given variables;
# its status goes to $rc, its standard error to $work/stderr.
run() {
    env -i PATH="$PATH" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SABLEWING_FRAMES=3 SABLEWING_LOG=1 \
        ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
        ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} "$@" timeout 60 "$game" >/dev/null 2>"$work/stderr"
    rc=$?
}

# A missing or empty TMPDIR does not matter while there is a preference folder.
for tmpdir in /nonexistent/sablewing-tmp ""; do
    data="$work/data-${#tmpdir}"
    run TMPDIR="$tmpdir" HOME="$work/home" XDG_DATA_HOME="$data"
    [[ $rc -eq 0 ]] || fail "TMPDIR='$tmpdir': the game ended with $rc: $(head -c 400 "$work/stderr")"
    [[ -f "$data/Sablewing/sablewing/settings.json" ]] || fail "TMPDIR='$tmpdir': no settings in the preference folder"
done

# No preference folder (neither XDG_DATA_HOME nor HOME usable): a private folder in TMPDIR.
mkdir "$work/tmp"
run TMPDIR="$work/tmp" XDG_DATA_HOME="" HOME=""
fallback="$work/tmp/sablewing-$uid"
[[ $rc -eq 0 ]] || fail "no preference folder: the game ended with $rc"
[[ -d "$fallback" && ! -L "$fallback" ]] || fail "no preference folder: no private folder at $fallback"
[[ $(stat -c %a "$fallback" 2>/dev/null) == 700 ]] || fail "the private folder is not 0700"
[[ -f "$fallback/settings.json" ]] || fail "no settings in the private folder"

# A link planted under that name is not followed: the game runs and saves nothing.
mkdir "$work/tmp2" "$work/theirs"
ln -s "$work/theirs" "$work/tmp2/sablewing-$uid"
run TMPDIR="$work/tmp2" XDG_DATA_HOME="" HOME=""
[[ $rc -eq 0 ]] || fail "planted link: the game ended with $rc"
[[ -z $(ls -A "$work/theirs") ]] || fail "planted link: files were written through it"
grep -q "nothing is saved" "$work/stderr" || fail "planted link: the log does not say that nothing is saved"

# A link planted at the settings file is not read through nor written through: it is kept aside as it
# is, and the game saves a file of its own.
box="$work/linked/Sablewing/sablewing"
mkdir -p "$box"
echo '{"numberofpieces":24,"pickedad":4}' >"$work/theirs/settings"
ln -s "$work/theirs/settings" "$box/settings.json"
run HOME="$work/home" XDG_DATA_HOME="$work/linked"
[[ $rc -eq 0 ]] || fail "linked settings: the game ended with $rc"
[[ $(cat "$work/theirs/settings") == '{"numberofpieces":24,"pickedad":4}' ]] || fail "linked settings: written through"
[[ -L "$box/settings.json.corrupt-1" ]] || fail "linked settings: the link is not kept aside"
[[ -f "$box/settings.json" && ! -L "$box/settings.json" ]] || fail "linked settings: no settings file of its own"
grep -qE '"pickedad":1(\.0)?[,}]' "$box/settings.json" || fail "linked settings: read through: $(cat "$box/settings.json")"

# Copies started at once on one folder (a launcher clicked again and again) each count their launch.
copies=3
for i in $(seq $copies); do
    env -i PATH="$PATH" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SABLEWING_FRAMES=3 \
        ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
        ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} HOME="$work/home" XDG_DATA_HOME="$work/copies" \
        timeout 60 "$game" >/dev/null 2>&1 &
done
wait
grep -qE "\"pickedad\":$copies(\\.0)?[,}]" "$work/copies/Sablewing/sablewing/settings.json" ||
    fail "$copies copies at once: $(cat "$work/copies/Sablewing/sablewing/settings.json")"

# No display at all and no driver asked for: the game ends at once, saying why, instead of running unseen.
env -i PATH="$PATH" HOME="$work/home" SDL_AUDIODRIVER=dummy \
    ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
    ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} timeout 30 "$game" >/dev/null 2>"$work/stderr"
rc=$?
[[ $rc -ne 0 && $rc -ne 124 ]] || fail "no display: the game ended with $rc (124: it ran on unseen)"
grep -q "no display" "$work/stderr" || fail "no display: no message: $(head -c 400 "$work/stderr")"
# (Every other run here asks for SDL's dummy driver by name, as tests and benchmarks do, and runs.)

if [[ $failures -gt 0 ]]; then
    exit 1
fi
echo "all odd environments passed"
