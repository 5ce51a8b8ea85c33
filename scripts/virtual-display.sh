# Sourced by scripts that show the real window: start_virtual_display starts Xvfb
# on the first free display (its screen $2, 800x480x24 when not given), exports
# DISPLAY and a private XDG_RUNTIME_DIR under $1, and sets XVFB_PID; the caller
# stops it.
start_virtual_display() {
  local number=90
  while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
    number=$((number + 1))
  done
  export DISPLAY=":$number"
  mkdir -p -m 700 "$1/runtime"
  export XDG_RUNTIME_DIR="$1/runtime"
  Xvfb "$DISPLAY" -screen 0 "${2:-800x480x24}" -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb did not start on $DISPLAY" >&2
  return 1
}
