#!/usr/bin/env bash
# Closing the window while a script plays: the rest of the script runs
# unseen and its result still counts. Exits 77 (skipped) only when no X
# server can be started here.
set -uo pipefail
aisle=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out" && mkdir -p "$out"
cat >"$out/long.sim" <<'SIM'
wait 30
expect count NoSuchObject == 0
SIM
# SDL turns SIGTERM into the same quit event as the window's close button.
cat >"$out/close.sh" <<'SH'
#!/usr/bin/env bash
log=$1
shift
"$@" >"$log" 2>&1 &
pid=$!
for _ in $(seq 1 300); do
  grep -q "Drawing with" "$log" && break
  sleep 0.1
done
sleep 1
kill -TERM "$pid"
wait "$pid"
SH
chmod +x "$out/close.sh"
"$here/in_xvfb.sh" "$out/close.sh" "$out/aisle.log" "$aisle" --mute --stats --script "$out/long.sim"
code=$?
cat "$out/aisle.log"
[ "$code" -eq 77 ] && exit 77
if [ "$code" -ne 0 ]; then
  echo "FAIL: aisle exited with $code after its window was closed"
  exit 1
fi
grep -q "long.sim: passed" "$out/aisle.log" || { echo "FAIL: the script did not finish"; exit 1; }
