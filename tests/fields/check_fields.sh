#!/usr/bin/env bash
# The field check bites: on a copy of planted.h.in it refuses exactly the fields planted.expected
# lists (nothing missed, no look-alike refused), and on a copy of the tree with one bad field
# planted in a real class it fails where it passed before.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
check="$root/scripts/check-fields.py"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

mkdir "$tmp/fixture"
cp "$here/planted.h.in" "$tmp/fixture/planted.h"
if python3 "$check" "$tmp/fixture" >/dev/null 2>"$tmp/fixture.out"; then
  echo "check-fields passed a file full of bad fields" >&2
  exit 1
fi
diff -u "$here/planted.expected" "$tmp/fixture.out"

mkdir "$tmp/tree"
(cd "$root" && git ls-files -- src | tar -cf - -T -) | tar -xf - -C "$tmp/tree"
python3 "$check" "$tmp/tree" >/dev/null
victim=$(cd "$tmp/tree" && grep -rl --include='*.h' '^private:$' src | sort | head -n 1)
sed -i '0,/^private:$/s//private:\n    int planted_ = 0;/' "$tmp/tree/$victim"
if python3 "$check" "$tmp/tree" 2>"$tmp/tree.out" >/dev/null; then
  echo "check-fields passed $victim with a planted trailing-underscore field" >&2
  exit 1
fi
grep -q "^$victim:[0-9]*: field 'planted_'" "$tmp/tree.out"
echo "check-fields refuses the planted fields ($(grep -c "field '" "$here/planted.expected") of them) and $victim's"
