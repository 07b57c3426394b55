#!/usr/bin/env bash
# A save that cannot be opened: the window shows the reason in a message box
# (a player who started the game from a menu never sees the terminal) and
# the game exits without a game window. Exits 77 (skipped) only when no X
# server can be started here.
set -uo pipefail
aisle=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out" && mkdir -p "$out"
# A file where the save folder should be.
echo "not a folder" >"$out/save"
cat >"$out/look.sh" <<'SH'
#!/usr/bin/env bash
out=$1
shift
"$@" >"$out/aisle.log" 2>&1 &
pid=$!
found=1
for _ in $(seq 1 100); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"Aisle cannot open your save"'; then
    found=0
    break
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
xwininfo -root -tree >"$out/windows.txt" 2>&1
kill -TERM "$pid" 2>/dev/null
wait "$pid"
exit $found
SH
chmod +x "$out/look.sh"
"$here/in_xvfb.sh" "$out/look.sh" "$out" "$aisle" --mute --data "$out/save"
code=$?
cat "$out/aisle.log"
[ "$code" -eq 77 ] && exit 77
if [ "$code" -ne 0 ]; then
  echo "FAIL: no message box titled \"Aisle cannot open your save\" appeared; windows:"
  cat "$out/windows.txt"
  exit 1
fi
grep -q "cannot open the save" "$out/aisle.log" || { echo "FAIL: no reason in the terminal"; exit 1; }
if grep -q '"Aisle"' "$out/windows.txt"; then
  echo "FAIL: the game window opened although the save could not"
  exit 1
fi
