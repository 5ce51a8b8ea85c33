#!/usr/bin/env bash
# Screenshots of the real windows on a virtual X server:
#   screenshot.sh BIN_DIR GRAB_SCREEN OUT_DIR
# writes OUT_DIR/main-window.png (started with a two-file command line),
# OUT_DIR/about-window.png (opened through the menu), OUT_DIR/main-window-dark.png
# (the main window with its menu open under the dark Adwaita style of adwaita-qt6),
# and OUT_DIR/main-window-en.png and OUT_DIR/about-window-en.png, the two in English.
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

# Starts the main window in the environment given as arguments (NAME=VALUE...): in
# the C locale, whose texts are the program's own Chinese, unless they name another
# language; a language chosen in the user's own window plays no part.
start_main_window() {
  (cd "$work" && exec env XDG_CONFIG_HOME="$work/config" LANG=C.UTF-8 LC_ALL= LANGUAGE= "$@" \
    "$bin/quorvel" ENCRYPT "$work/报告.txt" "$work/photo.jpg") &
  pids+=($!)
}

stop_main_window() {
  kill "${pids[-1]}"
  wait "${pids[-1]}" 2>/dev/null || true
  unset 'pids[-1]'
}

# The main window, then the about window through the menu, whose title is $1:
# the menu sits at the window's top left, and its third entry (after 帮助 and 语言)
# is the about window. $2 ends the files' names.
shoot_both_windows() {
  grab_window Quorvel "$out/main-window$2.png"
  main=$(xdotool search --onlyvisible --name '^Quorvel$' | head -n 1)
  xdotool mousemove --window "$main" 30 10 click 1
  sleep 0.5
  xdotool key Down Down Down Return
  grab_window "$1" "$out/about-window$2.png"
}

start_main_window
shoot_both_windows '关于' ''
stop_main_window

start_main_window LC_MESSAGES=en_US.UTF-8
shoot_both_windows About -en
stop_main_window

start_main_window QT_STYLE_OVERRIDE=Adwaita-Dark
# With its menu open: the menu takes the dark style's colours, the window keeps its own.
main=$(xdotool search --sync --onlyvisible --name '^Quorvel$' | head -n 1)
sleep 1
xdotool mousemove --window "$main" 30 10 click 1
sleep 0.5
grab_window Quorvel "$out/main-window-dark.png"
