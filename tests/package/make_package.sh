#!/usr/bin/env bash
# The package is made as README says, with scripts/package.sh, and lands where it says. What the
# script says, a line a step, is shown as it goes.
# Usage: make_package.sh SOURCE_DIR WERROR(ON|OFF) DEB
set -euo pipefail
source_dir=$1
werror=$2
deb=$3

rm -f "$deb"
said=$(mktemp)
trap 'rm -f "$said"' EXIT
echo "Making the package with scripts/package.sh -DQUILLMERE_WERROR=$werror"
"$source_dir/scripts/package.sh" -DQUILLMERE_WERROR="$werror" 2>&1 | tee "$said" ||
  {
    echo "FAIL: scripts/package.sh failed" >&2
    exit 1
  }
made=$(tail -n1 "$said")
[[ "$made" == "Made ${deb#"$source_dir/"}" ]] || {
  echo "FAIL: scripts/package.sh ended with '$made', not naming ${deb#"$source_dir/"}" >&2
  exit 1
}
[[ -s "$deb" ]] || {
  echo "FAIL: $deb is not there" >&2
  exit 1
}
echo "PASS: $made ($(stat -c %s "$deb") bytes)"
