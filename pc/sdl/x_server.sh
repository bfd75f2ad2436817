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

# work_folder: a fresh folder in `work`, and the script's exit kills the processes in
# `pids` and removes the folder.
work_folder() {
  work=$(mktemp -d)
  pids=()
  trap end_work EXIT
}
end_work() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}

# window_of TITLE [PID]: the id of the shown window of that title, waited for up to a
# minute (a sanitizer build on a loaded machine can take ten seconds to open one), and
# only while the program PID runs when PID is given; empty when none shows.
window_of() {
  local id="" i
  for ((i = 0; i < 600; i++)); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
    [[ -n $id ]] && break
    [[ -z ${2:-} ]] || kill -0 "$2" 2>/dev/null || break
    sleep 0.1
  done
  echo "$id"
}
