# The X display of a session that drives the game and looks at its screen, sourced by the
# end-to-end tests (tests/e2e/lib.sh) and the ports' launcher session (package/port/session.sh).
# The sourcing script sets work (its scratch folder), out_dir (where named screenshots go), WAIT
# (seconds to wait for a screen), POLL (seconds between screenshots while waiting) and a fail
# function, and keeps the game's process in game_pid (game_is names it in failures).
xvfb_pid=""
game_pid=""
game_is=${game_is:-the game}

# The game goes before its X server: a game that loses its server can spin for ever in SDL's exit
# handler (sdl12-compat does), and a cleanup waiting for it would turn a failure into a timeout.
display_cleanup() {
  if [ -n "$game_pid" ]; then
    kill "$game_pid" 2>/dev/null
    for _ in $(seq 1 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$game_pid" 2>/dev/null
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}

# A display of our own, WxHxDEPTH, exported in DISPLAY; 1 when none starts (Xvfb's words are in
# $work/xvfb.txt). Xvfb's -displayfd takes no lock file, so two of them at once can share a number
# (one of them then serves the other's clients): numbers are tried from a random start, and Xvfb's
# lock file refuses one that another server holds. The display is ready when it answers a client.
# -noreset: a game started just after another one ended would otherwise meet the server in the
# middle of its reset.
display_start() {
  local n ready
  for try in $(seq 0 49); do
    n=$((100 + (RANDOM + try) % 800))
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -noreset -screen 0 "$1" -nolisten tcp >"$work/xvfb.txt" 2>&1 &
    xvfb_pid=$!
    ready=0
    for _ in $(seq 1 $((WAIT * 10))); do
      xwd -root -silent -display ":$n" >/dev/null 2>&1 && { ready=1; break; }
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ $ready -eq 1 ] && kill -0 "$xvfb_pid" 2>/dev/null; then
      export DISPLAY=:$n
      return 0
    fi
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  done
  return 1
}

shot_file="$work/shot.png"
# Takes a screenshot into shot_file; with a name, keeps a copy in the output folder.
shot() {
  xwd -root -silent 2>/dev/null | convert xwd:- "$shot_file" 2>/dev/null || return 1
  [ -n "${1:-}" ] && cp "$shot_file" "$out_dir/$1.png"
  return 0
}
# 0 when some pixel of the rectangle W x H + X + Y of the last screenshot is bright.
lit() {
  local v
  v=$(convert "$shot_file" -crop "$1" +repage -colorspace Gray -format '%[fx:maxima>0.7]' info: 2>/dev/null)
  [ "$v" = "1" ]
}
# 0 when nearly all of the rectangle is bright: a line of a screen's frame, never a few stars.
full() {
  local v
  v=$(convert "$shot_file" -crop "$1" +repage -colorspace Gray -format '%[fx:mean>0.9]' info: 2>/dev/null)
  [ "$v" = "1" ]
}

# Polls screenshots until the condition (a command) holds.
await() {
  local what=$1
  shift
  local deadline=$((SECONDS + WAIT))
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$game_pid" 2>/dev/null || fail "$game_is ended while waiting for $what"
    shot && "$@" && return 0
    sleep "$POLL"
  done
  fail "timed out waiting for $what"
}
