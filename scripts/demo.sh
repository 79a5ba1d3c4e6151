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

cat >"$script" <<SCRIPT
# A person picks the trailer project, opens "Main Titles" and confirms two of its sources.
select-file "$samples/Trailer.kinemoproj"
tree
expand "Main Titles"
select "Main Titles/Title Card" "Main Titles/Credits Roll"
tree
ok
SCRIPT
echo "(the import dialog, headless, driven by this script:)" >&2
sed 's/^/    /' "$script" >&2
run --no-settings --root "$samples" --script "$script" import
