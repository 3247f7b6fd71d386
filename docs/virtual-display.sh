# Sourced by the screenshot scripts: a private X server and the program on it,
# both stopped when the script ends, and key presses made as a person makes
# them (xdotool key to the focused window, not events sent to a window).
#   start_display WIDTHxHEIGHT    the server (on SCREENSHOT_DISPLAY if set); exports DISPLAY
#   start_program PROGRAM ARGS... the program; sets window to its main window
#   press KEY...                  focuses the main window and presses the keys
#   shoot NAME [FOLDER]           the main window's client area into
#                                 FOLDER/NAME (docs/ by default)

start_display() {
  trap 'kill ${app:-} ${xvfb:-} 2>/dev/null || true' EXIT
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  # A display number of one's own (SCREENSHOT_DISPLAY=:N), or a free one.
  if [[ -n ${SCREENSHOT_DISPLAY:-} ]]; then
    Xvfb "$SCREENSHOT_DISPLAY" -screen 0 "${1}x24" -nolisten tcp -noreset 2>/dev/null & xvfb=$!
    export DISPLAY=$SCREENSHOT_DISPLAY
    for _ in $(seq 150); do xdotool getdisplaygeometry >/dev/null 2>&1 && return; sleep 0.1; done
    echo "Xvfb did not start on $SCREENSHOT_DISPLAY" >&2; exit 1
  fi
  # Xvfb picks a free display number and writes it to the pipe.
  local pipe number
  pipe=$(mktemp -u); mkfifo "$pipe"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$pipe" 2>/dev/null & xvfb=$!
  read -r -t 15 number < "$pipe" || { rm -f "$pipe"; echo "Xvfb did not start" >&2; exit 1; }
  rm -f "$pipe"
  export DISPLAY=:$number
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
}

start_program() {
  "$@" & app=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --class halftone | head -1)
}

press() { xdotool windowfocus --sync "$window"; xdotool key "$@"; sleep 0.7; }

shoot() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local into=${2:-docs}
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$into/$1"
  echo "wrote $into/$1"
}
