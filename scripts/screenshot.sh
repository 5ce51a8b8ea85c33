#!/usr/bin/env bash
# Screenshots of the real windows on a virtual X server:
#   screenshot.sh BIN_DIR GRAB_SCREEN OUT_DIR
# writes OUT_DIR/main-window.png (started with a two-file command line),
# OUT_DIR/about-window.png (opened through the menu) and OUT_DIR/main-window-dark.png
# (the main window with its menu open under the dark Adwaita style of adwaita-qt6).
set -euo pipefail
bin=$(realpath "$1")
grab=$(realpath "$2")
out=$3
mkdir -p "$out"
out=$(realpath "$out")

source "$(dirname "$0")/screenshot-scratch.sh"
source "$(dirname "$0")/virtual-display.sh"
start_virtual_display "$work"
pids+=("$XVFB_PID")

# Grabs the window whose title is $1 into $2.
grab_window() {
  local window
  window=$(xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
  "$grab" "$2" "$X" "$Y" "$WIDTH" "$HEIGHT"
  echo "wrote $2"
}

# Starts the main window in the environment given as arguments (NAME=VALUE...).
start_main_window() {
  (cd "$work" && exec env "$@" "$bin/quorvel" ENCRYPT "$work/报告.txt" "$work/photo.jpg") &
  pids+=($!)
}

start_main_window
grab_window Quorvel "$out/main-window.png"

# The menu "辅助功能" sits at the window's top left; its second entry is the about window.
main=$(xdotool search --onlyvisible --name '^Quorvel$' | head -n 1)
xdotool mousemove --window "$main" 30 10 click 1
sleep 0.5
xdotool key Down Down Return
grab_window '关于' "$out/about-window.png"

kill "${pids[-1]}"
wait "${pids[-1]}" 2>/dev/null || true
unset 'pids[-1]'
start_main_window QT_STYLE_OVERRIDE=Adwaita-Dark
# With its menu open: the menu takes the dark style's colours, the window keeps its own.
main=$(xdotool search --sync --onlyvisible --name '^Quorvel$' | head -n 1)
sleep 1
xdotool mousemove --window "$main" 30 10 click 1
sleep 0.5
grab_window Quorvel "$out/main-window-dark.png"
