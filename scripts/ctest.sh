#!/usr/bin/env bash
# Runs a build tree's tests through ctest. A test that drives a real window on the virtual X
# display and fails is run once more, alone: on a loaded shared machine synthetic input can
# still race the window. A failure of any other test, or a window test failing twice, stands.
# Usage: scripts/ctest.sh BUILD_DIR [ctest options]
set -uo pipefail
dir=$1
shift
ctest --test-dir "$dir" --output-on-failure "$@" && exit 0
failed_log="$dir/Testing/Temporary/LastTestsFailed.log"
[ -f "$failed_log" ] || exit 1
while IFS=: read -r _ name; do
    case "$name" in
        test_e2e_window | test_e2e_window_manager | test_render_window | test_embed_window | test_atspi_*) ;;
        *) exit 1 ;;
    esac
done <"$failed_log"
echo "ctest.sh: running the failed window tests once more, alone:" $(cut -d: -f2 "$failed_log") >&2
ctest --test-dir "$dir" --output-on-failure --rerun-failed
