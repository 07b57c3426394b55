#!/usr/bin/env bash
# Runs a command inside a fresh Xvfb display of 1280x720. Exits 77 (skipped)
# only when no X server can be started here.
set -uo pipefail
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "SKIP: xvfb-run is not installed (scripts/setup installs it); no X server to draw in"
  exit 77
fi
if ! xvfb-run -a -s "-screen 0 1280x720x24" true >/dev/null 2>&1; then
  echo "SKIP: xvfb-run cannot start an X server on this machine"
  exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"
