#!/usr/bin/env bash
# make demo: runs what tessel-host can do over samples/ and says what it ran.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
host="$build/host/tessel-host"
samples="$root/samples"

run() {
    echo "\$ tessel-host $*" >&2
    "$host" "$@"
    echo >&2
}

echo "== tessel-host demo over $samples" >&2
run find-server "$samples/Trailer.kinemoproj"
run find-server "$samples/Edit.vireoproj"
run dnd-type
clip=$(mktemp)
script=$(mktemp)
trap 'rm -f "$clip" "$script"' EXIT
cat >"$clip" <<XML
<?xml version="1.0"?>
<SourceList>
<Source><ProjectPath>$samples/Trailer.kinemoproj</ProjectPath><ID>a1000000-0000-4000-8000-000000000002</ID></Source>
<Source><ProjectPath>$samples/Trailer.kinemoproj</ProjectPath><ID>a1000000-0000-4000-8000-000000000007</ID></Source>
<Source><ProjectPath>$samples/Edit.vireoproj</ProjectPath><ID>b2000000-0000-4000-8000-000000000005</ID></Source>
</SourceList>
XML
echo "(clip data naming two sources of Trailer.kinemoproj and one of Edit.vireoproj)" >&2
run clip "$clip"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "(the import dialog in a window: pick a project file, choose sources, press OK)" >&2
    run --no-settings --root "$samples" --backend window import
    exit 0
fi

mkdir -p "$build/demo"
picture="$build/demo/import-dialog.png"
cat >"$script" <<SCRIPT
# A person picks the trailer project, opens "Main Titles" and confirms two of its sources.
select-file "$samples/Trailer.kinemoproj"
tree
expand "Main Titles"
select "Main Titles/Title Card" "Main Titles/Credits Roll"
tree
snapshot "$picture"
ok
SCRIPT
echo "(no display: the import dialog, headless, driven by this script:)" >&2
sed 's/^/    /' "$script" >&2
run --no-settings --root "$samples" --script "$script" import
echo "The dialog as it looked before OK: $picture" >&2
