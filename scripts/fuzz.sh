#!/usr/bin/env bash
# Runs every fuzz target of a build tree for the given number of seconds; fails on a crash,
# a leak or a sanitizer report.
set -euo pipefail
dir=${1:-build-fuzz}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
status=0
for f in "$dir"/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus="$dir/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    [ -d "$root/fuzz/seeds/${name#fuzz_}" ] && seeds=("$root/fuzz/seeds/${name#fuzz_}")
    echo "== $name for ${seconds}s"
    if ! ASAN_OPTIONS=detect_leaks=1 "$f" -max_total_time="$seconds" -max_len=65536 \
            -rss_limit_mb=2048 -timeout=10 "$corpus" "${seeds[@]}" >"$dir/$name.log" 2>&1; then
        echo "$name failed:"; tail -60 "$dir/$name.log"; status=1
    else
        grep -E '^(Done|#[0-9]+ +DONE)' "$dir/$name.log" | tail -1 || true
    fi
done
exit $status
