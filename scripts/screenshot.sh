#!/usr/bin/env bash
# Screenshots of the real windows on a virtual X server:
#   screenshot.sh BIN_DIR GRAB_SCREEN OUT_DIR
# writes OUT_DIR/main-window.png (started with a two-file command line),
# OUT_DIR/about-window.png (opened through the menu), OUT_DIR/main-window-dark.png
# (the main window with its menu open under the dark Adwaita style of adwaita-qt6),
# OUT_DIR/main-window-en.png and OUT_DIR/about-window-en.png, the two in English, and
# OUT_DIR/main-window-zh_TW.png and OUT_DIR/about-window-zh_TW.png in Traditional Chinese.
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

# Grabs the window $1 into $2.
grab_window_id() {
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$1")"
  "$grab" "$2" "$X" "$Y" "$WIDTH" "$HEIGHT"
  echo "wrote $2"
}

# Grabs the window whose title is $1 into $2.
grab_window() {
  grab_window_id "$(xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)" "$2"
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

# The main window, then the about window through the menu: the menu sits at the
# window's top left, and its third entry (after 帮助 and 语言) is the about window.
# $1 ends the files' names. The about window is found as the program's other
# window: xdotool cannot match every language's title (關於) in the C locale.
shoot_both_windows() {
  grab_window Quorvel "$out/main-window$1.png"
  main=$(xdotool search --onlyvisible --name '^Quorvel$' | head -n 1)
  xdotool mousemove --window "$main" 30 10 click 1
  # The menu's first showing in a language loads its glyphs: keys sent before it
  # shows are lost.
  sleep 2
  xdotool key Down Down Down Return
  local about=""
  for _ in $(seq 100); do
    about=$(xdotool search --onlyvisible --classname quorvel | grep -vx "$main" | head -n 1) && break
    sleep 0.2
  done
  [ -n "$about" ] || { echo "the about window did not open" >&2; exit 1; }
  grab_window_id "$about" "$out/about-window$1.png"
}

start_main_window
shoot_both_windows ''
stop_main_window

start_main_window LC_MESSAGES=en_US.UTF-8
shoot_both_windows -en
stop_main_window

start_main_window LC_MESSAGES=zh_TW.UTF-8
shoot_both_windows -zh_TW
stop_main_window

start_main_window QT_STYLE_OVERRIDE=Adwaita-Dark
# With its menu open: the menu takes the dark style's colours, the window keeps its own.
main=$(xdotool search --sync --onlyvisible --name '^Quorvel$' | head -n 1)
sleep 1
xdotool mousemove --window "$main" 30 10 click 1
sleep 0.5
grab_window Quorvel "$out/main-window-dark.png"
