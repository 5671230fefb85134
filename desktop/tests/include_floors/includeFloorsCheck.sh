#!/usr/bin/env bash
# The include check on a small tree of its own: the includes it lists stand,
# a new upward include fails it, a listed one that went away fails it too,
# and includes down the floors or within one pass.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/core" "$tree/library" "$tree/ui/kit" "$tree/ui/window" "$tree/ui/gallery" "$tree/tests"
touch "$tree/core/Clock.h" "$tree/ui/window/QVMainViewController.h" "$tree/ui/kit/QVMessageBox.h"
printf '#include "Clock.h"\n#include "QVMessageBox.h"\n' >"$tree/ui/gallery/Page.cpp"   # down: fine
printf '#include "Clock.h"\n' >"$tree/library/Store.cpp"                                  # down: fine
printf '#include "QVMainViewController.h"\n' >"$tree/tests/AnyTest.cpp"                   # tests: not checked
printf '#include "QVMessageBox.h"\n' >"$tree/library/Import.cpp"                          # up: listed below
printf 'library/Import.cpp ui/kit/QVMessageBox.h\n' >"$tree/list.txt"

fail() { echo "includeFloorsCheck: $*" >&2; exit 1; }

"$check" --root "$tree" --list "$tree/list.txt" || fail "the listed tree did not pass"

# A new upward include, bare and by relative path.
for line in '#include "QVMainViewController.h"' '#include "../ui/window/QVMainViewController.h"'; do
  printf '%s\n' "$line" >"$tree/core/Clock.cpp"
  if out=$("$check" --root "$tree" --list "$tree/list.txt" 2>&1); then fail "a new upward include passed: $line"; fi
  grep -q "core/Clock.cpp includes ui/window/QVMainViewController.h" <<<"$out" || fail "unnamed: $out"
  # --write does not take a new upward include into the list either.
  if "$check" --root "$tree" --list "$tree/list.txt" --write 2>/dev/null; then fail "--write let the list grow"; fi
  rm "$tree/core/Clock.cpp"
done

# A listed include that is gone: the list must shrink with it.
rm "$tree/library/Import.cpp"
if out=$("$check" --root "$tree" --list "$tree/list.txt" 2>&1); then fail "a stale line passed"; fi
grep -q "no longer includes" <<<"$out" || fail "stale line unnamed: $out"
"$check" --root "$tree" --list "$tree/list.txt" --write >/dev/null
"$check" --root "$tree" --list "$tree/list.txt" >/dev/null || fail "the rewritten list did not pass"
echo "includeFloorsCheck: passed"
