#!/usr/bin/env bash
# Screenshots of the Windows window as Wine draws it, in a Wine desktop of its own
# (title bars, taskbar and notification area included) on a virtual X server:
#   windows-screenshot.sh QUORVEL_EXE OPEN_ABOUT_EXE WINE_PREFIX GRAB_SCREEN OUT_DIR [SUFFIX]
# writes OUT_DIR/windows-main-window.png (started with a command line of a file
# deep in folders, a second file and a missing one, then 开始 pressed, so the list
# shows a long path shortened and a failed row) and OUT_DIR/windows-about-window.png
# (the about window opened through the menu), their names ending in SUFFIX before
# .png; the window speaks the language of the Windows Wine makes from the locale
# it runs in.
set -euo pipefail
exe=$(realpath "$1")
menu_tool=$(realpath "$2")
prefix=$(realpath -m "$3")
grab=$(realpath "$4")
out=$5
suffix=${6:-}
mkdir -p "$out"
out=$(realpath "$out")
here=$(dirname "$(realpath "$0")")
run="$here/../cmake/wine-desktop-run.sh"

source "$here/screenshot-scratch.sh"
source "$here/virtual-display.sh"
# A screen the size of the prefix's Wine desktop.
start_virtual_display "$work" 1024x768x24
pids+=("$XVFB_PID")

to_windows() { WINEPREFIX=$prefix WINEDEBUG=-all winepath -w "$1"; }
deep="$work/季度资料/2026年第三季度/财务部门"
mkdir -p "$deep"
mv "$work/报告.txt" "$deep/报告.txt"
(cd "$work" && exec "$run" "$prefix" "$(to_windows "$exe")" \
  ENCRYPT "$(to_windows "$deep/报告.txt")" "$(to_windows "$work/photo.jpg")" \
  "$(to_windows "$work/已删除的文件.txt")") >/dev/null 2>&1 &
pids+=($!)
# The desktop first, then time for the window to draw itself in it.
timeout 60 xdotool search --sync --name 'Wine desktop' >/dev/null
sleep 5
"$run" "$prefix" "$(to_windows "$menu_tool")" start
sleep 3
"$grab" "$out/windows-main-window$suffix.png"
echo "wrote $out/windows-main-window$suffix.png"

# The about window through the menu's command 关于..., sent by a second program.
"$run" "$prefix" "$(to_windows "$menu_tool")"
sleep 3
"$grab" "$out/windows-about-window$suffix.png"
echo "wrote $out/windows-about-window$suffix.png"
WINEPREFIX=$prefix wineserver -k
