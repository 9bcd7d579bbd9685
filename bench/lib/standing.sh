# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2154  # the settings are the driver's
# The wake-ups standing, for bench/run_desktops.sh, which sources it and
# gives what it uses: run, end_program, as_players, turns, median, load,
# judge, not_taken, and the run's settings (standing, standing_rounds,
# settle, players, quick, the programs' titles). Gives
#   standing_part MODE   the table's lines of the game's and the floor's
#                        wake-ups standing in that mode: before a game, and
#                        in the players' mode after a game's end

# threads PID: the program's threads now running, one a line: "TID
# SWITCHES SIDE NAME", SIDE "sound" for its sound side: every thread but its
# main one and the sound service's own (which bear its name), Qt's, D-Bus's
# and GLib's. Qt's thread pool names its threads "Thread (pooled)" and ends
# them after 30 s idle (QThreadPool::expiryTimeout); under KWin 6 on Debian
# 13 the floor ends some while it stands, as the game does.
threads() {
  local task name side
  for task in /proc/"$1"/task/*; do
    name=$(cat "$task/comm" 2>/dev/null) || continue
    case "$name" in
      quelvo | bench_floor | QXcbEventQueue | QDBusConnection | WaylandEventThr | gmain | gdbus | dconf* | Qt* | "Thread (pooled)")
        side=other ;;
      *) side=sound ;;
    esac
    echo "${task##*/} $(awk '/ctxt_switches/ { s += $2 } END { print s + 0 }' "$task/status" 2>/dev/null || echo 0)" \
      "$side ${name// /_}"
  done
}
# woke BEFORE AFTER: "ALL SOUND" wake-ups between two lists of threads, each
# thread's switches since, a new one's all, and one for a thread that ended
# (its end woke it; summed over the threads still running, its switches
# would be taken away); the sound side's threads that woke go to
# $work/woke, comma-separated.
woke() {
  awk -v names="$work/woke" '
    function count(side, name, n) {
      all += n
      if (side == "sound" && n > 0) { sound += n; list = list (list == "" ? "" : ",") name }
    }
    FNR == NR { was[$1] = $2; side[$1] = $3; name[$1] = $4; next }
    { count($3, $4, $2 - ($1 in was ? was[$1] : 0)); running[$1] = 1 }
    END {
      for (t in was) if (!(t in running)) count(side[t], name[t] "(ended)", 1)
      printf "%s\n", list > names
      printf "%d %d\n", all, sound
    }' <(printf '%s\n' "$1") <(printf '%s\n' "$2")
}
# still: "all sound" wake-ups of the program over $standing seconds.
still() {
  local before
  before=$(threads "$program")
  sleep "$standing"
  woke "$before" "$(threads "$program")"
}
# shellcheck disable=SC2317  # called through wait_until
ticks() { grep -c '^tarquel-trace [0-9.]* tick ' "$work/standing.log"; }
# ticks_stopped: the game's timer has ticked, and no more for 1.5 s.
# shellcheck disable=SC2317  # called through wait_until
ticks_stopped() {
  local before
  before=$(ticks)
  sleep 1.5
  [ "$before" -gt 0 ] && [ "$(ticks)" = "$before" ]
}
# standing_turn WHICH MODE: "all sound" wake-ups standing before a game.
standing_turn() {
  local command=(./bench_floor) title=$floor_title mode=$2
  [ "$1" = game ] && command=(./quelvo) title=$game_title mode=$(as_players "$2")
  run "$title" "$mode" /dev/null "${command[@]}" || return 1
  sleep "$settle"
  still
  end_program
}
since() { awk -v from="$1" -v now="$EPOCHREALTIME" 'BEGIN { printf "%.2f", now - from }'; }
sleep_until() { sleep "$(awk -v at="$1" -v now="$(since "$2")" 'BEGIN { printf "%.2f", (at > now ? at - now : 0) }')"; }
# after_turn MODE: "all sound KEYS FROM": the game's wake-ups after a game
# played to its end (three balls lost with the paddle left alone), once the
# sound device had time to close, and when since its launch the game was
# started (Alt+J, N) and the count began. after_turn MODE KEYS FROM: "all
# sound" of the floor given the same keys at the same times: some of Qt's
# own timers run out a while after a program starts.
after_turn() {
  local launched=$EPOCHREALTIME keys from
  if [ $# = 1 ]; then
    TARQUEL_TRACE=1 run "$game_title" "$(as_players "$1")" "$work/standing.log" ./quelvo || return 1
    sleep "$settle"
    keys=$(since "$launched")
  else
    run "$floor_title" "$1" /dev/null ./bench_floor || return 1
    keys=$2 from=$3
    sleep_until "$keys" "$launched"
  fi
  xdotool key alt+j && sleep 0.5 && xdotool key n
  if [ $# = 1 ]; then
    wait_until 120 ticks_stopped || { end_program; return 1; }
    sleep 7
    from=$(since "$launched")
  else
    sleep_until "$from" "$launched"
  fi
  echo "$(still) $keys $from"
  end_program
}

# woken: the sound side's threads that woke in the last turn, if any did.
woken() { [ -z "$(cat "$work/woke" 2>/dev/null)" ] || echo " ($(cat "$work/woke") woke)"; }

standing_part() {
  local mode=$1 l r which all sound floors=() games=() sounds=() game floor text met=1 keys from names=""
  l=$(load)
  for r in $(seq "$standing_rounds"); do
    for which in $(turns "$r"); do
      read -r all sound < <(standing_turn "$which" "$mode") || { not_taken "wake-ups of the $which"; return; }
      if [ "$which" = floor ]; then floors+=("$all"); else games+=("$all") sounds+=("$sound") names+=$(woken); fi
    done
  done
  game=$(median "${games[@]}") floor=$(median "${floors[@]}")
  sound=$(printf '%s\n' "${sounds[@]}" | sort -n | tail -1)
  [ "$sound" = 0 ] && [ "$game" -le "$floor" ] || met=0
  text="before a game: game $game, its sound side $sound$names; floor $floor"
  if [ "$mode" = "$players" ] && [ "$quick" = 0 ]; then
    if ! read -r game sound keys from < <(after_turn "$mode") || ! names=$(woken) ||
      ! read -r floor _ < <(after_turn "$mode" "$keys" "$from"); then
      not_taken "wake-ups after a game's end"
      return
    fi
    [ "$sound" = 0 ] && [ "$game" -le "$floor" ] || met=0
    text+="; after a game's end, from ${from%.*} s after the launch: game $game, its sound side $sound$names;"
    text+=" floor $floor"
  fi
  echo "Wake-ups standing, over $standing s (the median of $standing_rounds turns, the sound side's most): $text"
  judge "$met"
  echo "  none on the sound side, no more than the floor's in all: $said  load $l to $(load)"
}
