#!/usr/bin/env bash
# scripts/install-packages.sh against stand-ins for id, dpkg-query, sudo and apt-get on PATH,
# as root and as an ordinary user. The stand-in sudo clears the environment as the real one
# does, so only what is passed on apt-get's command line reaches it.
# Usage: install_packages_test.sh SOURCE_DIR
set -euo pipefail
script="$1/scripts/install-packages.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL ($case_name): $1" >&2
  failures=$((failures + 1))
}

bin="$work/bin"
mkdir "$bin"
cat >"$bin/id" <<'STUB'
#!/bin/sh
[ "$1" = -u ] && cat "$(dirname "$0")/uid"
STUB
cat >"$bin/dpkg-query" <<'STUB'
#!/bin/sh
# Reports as installed only the packages listed in the file "installed".
for last; do :; done
grep -qx "$last" "$(dirname "$0")/installed" && echo 'install ok installed'
exit 0
STUB
cat >"$bin/sudo" <<'STUB'
#!/bin/sh
echo "$*" >>"$(dirname "$0")/sudo.log"
exec env -i PATH="$PATH" "$@"
STUB
cat >"$bin/apt-get" <<'STUB'
#!/bin/sh
echo "DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-} $*" >>"$(dirname "$0")/apt-get.log"
case " $* " in
*" --print-uris "*)
  echo "'http://deb.debian.org/debian/pool/main/a/alpha.deb' alpha_1_amd64.deb 1500000 SHA256:00"
  echo "'http://deb.debian.org/debian/pool/main/b/beta.deb' beta_2_amd64.deb 2000000 SHA256:11"
  ;;
esac
STUB
chmod +x "$bin"/*

# uid, what is installed, and whether sudo must be used.
cases=(
  "root 0 none no"
  "user 1000 none yes"
)
for row in "${cases[@]}"; do
  read -r case_name uid installed via_sudo <<<"$row"
  echo "$uid" >"$bin/uid"
  echo "$installed" >"$bin/installed"
  rm -f "$bin"/*.log
  touch "$bin/sudo.log" "$bin/apt-get.log"

  # A package named twice (two lists that share it) is installed, and named, once.
  output=$(PATH="$bin:$PATH" DEBIAN_FRONTEND='' "$script" alpha beta alpha 2>&1) ||
    fail "exit $?: $output"
  grep -q '^Installing: alpha beta$' <<<"$output" ||
    fail "does not say what it installs, each once: $output"
  grep -q '^Fetching 2 package files, 3.5 MB' <<<"$output" || fail "does not say how much: $output"

  calls=$(wc -l <"$bin/apt-get.log")
  ((calls == 3)) || fail "apt-get called $calls times, not 3 (update, size, install)"
  if grep -v '^DEBIAN_FRONTEND=noninteractive ' "$bin/apt-get.log" >&2; then
    fail "apt-get ran without DEBIAN_FRONTEND=noninteractive"
  fi
  grep -Eq ' -q update$' "$bin/apt-get.log" || fail "no readable update"
  install=$(grep ' install -y --no-install-recommends alpha beta$' "$bin/apt-get.log" |
    grep -v -- --print-uris) || fail "no install of alpha and beta"
  if grep -Eq ' -q+ ' <<<"$install"; then
    fail "the install hides apt's progress: $install"
  fi
  sudo_calls=$(wc -l <"$bin/sudo.log")
  if [ "$via_sudo" = yes ]; then
    ((sudo_calls == calls)) || fail "$sudo_calls of $calls apt-get calls went through sudo"
  else
    ((sudo_calls == 0)) || fail "sudo used as root"
  fi
done

# Nothing missing: no package lists updated, nothing said.
case_name="all installed"
printf 'alpha\nbeta\n' >"$bin/installed"
echo 1000 >"$bin/uid"
rm -f "$bin"/*.log
output=$(PATH="$bin:$PATH" "$script" alpha beta 2>&1) || fail "exit $?"
[ -z "$output" ] || fail "printed: $output"
if [ -e "$bin/apt-get.log" ] || [ -e "$bin/sudo.log" ]; then
  fail "apt-get or sudo was called"
fi

exit $((failures > 0))
