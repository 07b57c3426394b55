#!/usr/bin/env bash
# A script that restarts the game, played in the window: the new world's HUD
# is laid out for the window as the first one was, so the picture where the
# script ends matches one taken without the restart. Exits 77 (skipped) only
# when no X server can be started here.
set -uo pipefail
aisle=$1
check=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out" && mkdir -p "$out"
opening='kv set int CutscenePlayed 1
kv set text ShopLauncher done
scene MainShopScene
wait 2'
printf '%s\n' "$opening" >"$out/plain.sim"
printf '%s\nrestart\nwait 2\n' "$opening" >"$out/restart.sim"
for name in plain restart; do
  "$here/in_xvfb.sh" "$aisle" --mute --size 1280x720 --seed 3 --script "$out/$name.sim" \
    --screenshot "$out/$name.png"
  code=$?
  [ "$code" -eq 77 ] && exit 77
  if [ "$code" -ne 0 ]; then
    echo "FAIL: aisle --script $name.sim --screenshot exited with $code"
    exit 1
  fi
done
"$check" "$out/restart.png" 1280 720 --like "$out/plain.png"
