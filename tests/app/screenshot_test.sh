#!/usr/bin/env bash
# Takes screenshots of the store scene under Xvfb, with and without the HUD,
# and checks that they are real pictures. Exits 77 (skipped) only when no X
# server can be started here.
set -uo pipefail
aisle=$1
check=$2
out=$3
scene=${AISLE_SHOT_SCENE:-MainShopScene}
mkdir -p "$out"

if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "SKIP: xvfb-run is not installed (scripts/setup installs it); no X server to draw in"
  exit 77
fi
if ! xvfb-run -a -s "-screen 0 1280x720x24" true >/dev/null 2>&1; then
  echo "SKIP: xvfb-run cannot start an X server on this machine"
  exit 77
fi

args=(--size 1280x720 --at 8 --seed 7 --mute --data "$out/save")
if [ -n "$scene" ]; then args+=(--scene "$scene"); fi

run() {
  rm -rf "$out/save"
  xvfb-run -a -s "-screen 0 1280x720x24" "$aisle" "${args[@]}" "$@"
}

if ! run --screenshot "$out/store.png"; then
  echo "FAIL: aisle --screenshot failed"
  exit 1
fi
if ! run --screenshot "$out/store-no-hud.png" --no-hud; then
  echo "FAIL: aisle --screenshot --no-hud failed"
  exit 1
fi
"$check" "$out/store.png" 1280 720 "$out/store-no-hud.png" || exit 1
# The phones' path through OpenGL ES 3.0, on the renderer's quick demo scene.
rm -rf "$out/save"
if ! xvfb-run -a -s "-screen 0 1280x720x24" "$aisle" --size 1280x720 --mute --scene demo --at 1 \
    --screenshot "$out/demo-gles.png" --gles; then
  echo "FAIL: aisle --screenshot --gles failed"
  exit 1
fi
"$check" "$out/demo-gles.png" 1280 720
