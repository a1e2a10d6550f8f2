#!/usr/bin/env bash
# Checks with another PCX reader that the made images are 256-colour PCX files of the right size.
set -eu
identify=$1
folder=$2
check() {
  local file=$1 expected=$2
  local got
  got=$("$identify" -format '%m %wx%h %r %k\n' "$folder/$file" 2>&1 | head -n 1)
  echo "$file: $got"
  case "$got" in
    "PCX $expected PseudoClass"*) ;;
    *) echo "expected a PCX $expected palette image" >&2; exit 1 ;;
  esac
}
check bump.pcx 640x480
check BUMPMAP.PCX 400x300
