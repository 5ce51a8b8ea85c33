#!/bin/sh
# wine-desktop-run.sh PREFIX PROGRAM [ARGS...]: as wine-run.sh, in a prefix whose
# windows open in a Wine desktop of their own on $DISPLAY, with its taskbar and
# notification area as on Windows (a bare X server has neither), and whose
# interface font shows Chinese through Windows' font linking, as a Chinese system's does.
set -eu
here=$(dirname "$0")
prefix=$1
run() { "$here/wine-run.sh" "$prefix" "$@" >/dev/null; }
if [ ! -f "$prefix/desktop.done" ]; then
  run reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f
  run reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f
  run reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v Tahoma /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f
  # The desktop is chosen when the first program of a session starts: end this one.
  WINEPREFIX=$prefix wineserver -w
  touch "$prefix/desktop.done"
fi
exec "$here/wine-run.sh" "$@"
