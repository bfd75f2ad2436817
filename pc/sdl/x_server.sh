# Sourced by the scripts that run the viewers in a real window (their tests, a benchmark,
# the screenshots).

# private_x_server WxH: an X server of that size (Xvfb) on the first free display, which
# Xvfb picks itself; DISPLAY names it. Its pid goes into the caller's `pids` (which the
# caller's cleanup kills) and into `x_server`. It does not reset when its last client
# goes (-noreset): a viewer started just after another ended would find it resetting and
# get no display.
private_x_server() {
  local number i
  number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$number" >/dev/null 2>&1 &
  x_server=$!
  pids+=("$x_server")
  for ((i = 0; i < 200; i++)); do
    [[ -s $number ]] && break
    sleep 0.1
  done
  if [[ ! -s $number ]]; then
    rm -f "$number"
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$(head -1 "$number")"
  rm -f "$number"
}

# window_of TITLE: the id of a window of that title, waited for up to thirty seconds (a
# sanitizer build on a loaded machine can take ten to open one); empty when none shows.
window_of() {
  local id="" i
  for ((i = 0; i < 300; i++)); do
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -1) && [[ -n $id ]] && break
    sleep 0.1
  done
  echo "$id"
}
