#!/usr/bin/env bash
# The dark pictures of docs/: the dialogs as README shows them, painted with the dark theme.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
host="$build/host/tessel-host"
samples="$root/samples"
script=$(mktemp)
trap 'rm -f "$script"' EXIT

# A person picks the trailer project, opens "Main Titles" and selects two of its sources.
import() {
    cat >"$script" <<SCRIPT
select-file "$samples/Trailer.kinemoproj"
expand "Main Titles"
select "Main Titles/Title Card" "Main Titles/Credits Roll"
snapshot "$1"
cancel
SCRIPT
    shift
    "$host" --no-settings --root "$samples" --theme dark "$@" --script "$script" import >/dev/null
}
import "$root/docs/import-dialog-dark.png"
import "$root/docs/import-dialog-dark-2x.png" --scale 2
import "$root/docs/import-dialog-fr-dark.png" --locale fr_FR

cat >"$script" <<SCRIPT
expand "Main Titles"
select "Main Titles/Title Card"
snapshot "$root/docs/select-dialog-dark.png"
cancel
SCRIPT
"$host" --no-settings --theme dark --script "$script" select "$samples/Trailer.kinemoproj" >/dev/null
