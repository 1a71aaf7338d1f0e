#!/usr/bin/env bash
# Checks docs/faults.md against tests/: every row of its tables names at least
# one test in its "tests" column, as `Suite.Name` in backticks, and every test
# so named is defined under tests/ as TEST(Suite, Name), TEST_F(Suite, Name) or
# TEST_P(Suite, Name), the macro's arguments split over lines or not. Prints
# each row without a test and each name not found, and exits 1 if there is any.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
doc="$root/docs/faults.md"
tests="$root/tests"

if [[ ! -f "$doc" ]]; then
  echo "!! faults: $doc is missing" >&2
  exit 1
fi

# The tests defined under tests/: line comments dropped (a test commented out
# is no test), every file's text joined so that a macro's arguments may stand
# on lines of their own, then one Suite.Name a line.
defined="$(mktemp)"
cited="$(mktemp)"
trap 'rm -f "$defined" "$cited"' EXIT

find "$tests" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' \) -print0 | sort -z |
  xargs -0 -r sed -e 's#//.*$##' |
  tr '\n' ' ' |
  grep -oE '(^|[^A-Za-z0-9_])TEST(_F|_P)?[[:space:]]*\([[:space:]]*[A-Za-z_][A-Za-z0-9_]*[[:space:]]*,[[:space:]]*[A-Za-z_][A-Za-z0-9_]*[[:space:]]*\)' |
  sed -E 's/^.*\([[:space:]]*([A-Za-z0-9_]+)[[:space:]]*,[[:space:]]*([A-Za-z0-9_]+)[[:space:]]*\)$/\1.\2/' |
  sort -u >"$defined" || true

if [[ ! -s "$defined" ]]; then
  echo "!! faults: no test found under $tests" >&2
  exit 1
fi

# The rows of the doc's tables. A table's header row is the line before its
# separator (|---|---|); its "tests" column holds the names. Each body row
# prints "line<TAB>names" with the names its tests column gives, or "line<TAB>"
# for none; a table without a "tests" column is reported as line 0 ... row.
awk -F'|' -v OFS='\t' '
  function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
  function names(cell,   out, rest, m) {
    out = ""
    rest = cell
    while (match(rest, /`[A-Za-z_][A-Za-z0-9_]*\.[A-Za-z_][A-Za-z0-9_]*`/)) {
      m = substr(rest, RSTART + 1, RLENGTH - 2)
      out = out (out == "" ? "" : " ") m
      rest = substr(rest, RSTART + RLENGTH)
    }
    return out
  }
  function separator(line) { return line ~ /^[ \t]*\|([ \t]*:?-+:?[ \t]*\|)+[ \t]*$/ }
  {
    line[NR] = $0
  }
  END {
    inTable = 0
    for (n = 1; n <= NR; ++n) {
      text = line[n]
      gsub(/\\\|/, "", text)  # an escaped pipe is no column
      if (text !~ /^[ \t]*\|/) { inTable = 0; continue }
      if (!inTable) {
        # A header, then its separator.
        if (n < NR && separator(line[n + 1])) {
          inTable = 1
          column = 0
          count = split(text, cells, "|")
          for (c = 1; c <= count; ++c)
            if (tolower(trim(cells[c])) == "tests") column = c
          if (column == 0) print 0, "table at line " n " has no tests column"
          ++n  # the separator
        }
        continue
      }
      count = split(text, cells, "|")
      print n, (column > 0 && column <= count ? names(cells[column]) : "")
    }
  }
' "$doc" >"$cited"

status=0
rows=0
while IFS=$'\t' read -r lineNumber names; do
  if [[ "$lineNumber" == 0 ]]; then
    echo "!! faults: docs/faults.md: $names" >&2
    status=1
    continue
  fi
  rows=$((rows + 1))
  if [[ -z "$names" ]]; then
    echo "!! faults: docs/faults.md:$lineNumber: the row names no test" >&2
    status=1
  fi
done <"$cited"

if [[ "$rows" -eq 0 ]]; then
  echo "!! faults: docs/faults.md has no table rows" >&2
  exit 1
fi

named=0
while read -r name; do
  [[ -n "$name" ]] || continue
  named=$((named + 1))
  if ! grep -qxF "$name" "$defined"; then
    where="$(awk -F'\t' -v n="$name" '{ split($2, a, " "); for (i in a) if (a[i] == n) printf "%s%s", (out++ ? "," : ""), $1 }' "$cited")"
    echo "!! faults: docs/faults.md:$where: $name is no test under tests/" >&2
    status=1
  fi
done < <(cut -f2 "$cited" | tr ' ' '\n' | sed '/^$/d' | sort -u)

if [[ "$status" -ne 0 ]]; then
  exit 1
fi
echo "-- faults: $rows rows, $named tests named, all found"
