#!/usr/bin/env bash
# The pictures of docs/, as README shows them: the dialogs and the caution alert in the light and
# the dark theme, drawn by the renderer itself. Run from a configured build (default build/, with
# tessel-host and test_render built): scripts/pictures.sh [BUILD]
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
host="$build/host/tessel-host"
samples="$root/samples"
docs="$root/docs"
script=$(mktemp)
trap 'rm -f "$script"' EXIT

# A person picks the trailer project, opens "Main Titles" and selects two of its sources.
import() {
    local picture=$1
    shift
    cat >"$script" <<SCRIPT
select-file "$samples/Trailer.kinemoproj"
expand "Main Titles"
select "Main Titles/Title Card" "Main Titles/Credits Roll"
snapshot "$picture"
cancel
SCRIPT
    "$host" --no-settings --root "$samples" "$@" --script "$script" import >/dev/null
}

# The same in French, over a project of sequences.
french() {
    local picture=$1
    shift
    cat >"$script" <<SCRIPT
select-file "$samples/Edit.vireoproj"
expand Reels
select "Reels/Reel 2"
snapshot "$picture"
cancel
SCRIPT
    "$host" --no-settings --root "$samples" --locale fr_FR "$@" --script "$script" import >/dev/null
}

# The select dialog for the trailer, two sources chosen.
choose() {
    local picture=$1
    shift
    cat >"$script" <<SCRIPT
expand Effects
expand Effects/Particles
select "Effects/Particles/Spark Burst" "Final Logo"
snapshot "$picture"
cancel
SCRIPT
    "$host" --no-settings "$@" --script "$script" select "$samples/Trailer.kinemoproj" >/dev/null
}

for theme in light dark; do
    suffix=$([ "$theme" = dark ] && echo -dark || true)
    import "$docs/import-dialog$suffix.png" --theme "$theme"
    import "$docs/import-dialog$suffix-2x.png" --theme "$theme" --scale 2
    french "$docs/import-dialog-fr$suffix.png" --theme "$theme"
    choose "$docs/select-dialog$suffix.png" --theme "$theme"
done

# The caution alert with its details line, light and dark (caution-alert.png,
# caution-alert-dark.png), from the alert's own picture test.
RENDER_SNAPSHOT_DIR="$docs" "$build/tests/render/test_render" \
    --gtest_filter='Themes/CautionAlertDetailsTest.*' >/dev/null
