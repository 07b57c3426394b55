#!/usr/bin/env bash
# Every shader must compile both as GLSL ES 3.00 and as GLSL 3.30 core:
# checked with the Khronos reference compiler (Debian's glslang-tools).
set -uo pipefail
dump=$1
out=$2
if ! command -v glslangValidator >/dev/null 2>&1; then
  echo "SKIP: glslangValidator is not installed (scripts/setup installs glslang-tools)"
  exit 77
fi
rm -rf "$out" && mkdir -p "$out"
"$dump" "$out" || exit 1
passed=0
failed=0
for f in "$out"/*; do
  if glslangValidator "$f" >"$f.log" 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $(basename "$f")"
    cat "$f.log"
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
