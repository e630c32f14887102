#!/bin/sh
# A real window session (clicks and a key sent by xdotool) recorded with --record replays headless to the same trace.
# Run under xvfb-run: record_replay.sh COOLFIX DATA
set -eu
coolfix=$1
data=$2
rm -rf "$data" && mkdir -p "$data"
SDL_AUDIODRIVER=dummy "$coolfix" --ads none --record "$data/session.script" --trace "$data/live.jsonl" --data-dir "$data/live" &
pid=$!
win=""
# Under the sanitizers on a busy machine the window can take several seconds to appear.
for _ in $(seq 300); do
  win=$(xdotool search --name Coolfix 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { kill "$pid"; echo "no window"; exit 1; }
sleep 7  # past the splash, into the main menu
xdotool mousemove --window "$win" 640 430 click 1  # Play
sleep 5.5
xdotool mousemove --window "$win" 255 400 click 1  # fridge 1
sleep 1
xdotool key --window "$win" Escape
sleep 0.5
kill -TERM "$pid"
wait "$pid"
grep -q '^press ' "$data/session.script" || { echo "nothing was recorded"; cat "$data/session.script"; exit 1; }
"$coolfix" --headless --script "$data/session.script" --trace "$data/replay.jsonl" --data-dir "$data/replay"
if ! cmp -s "$data/live.jsonl" "$data/replay.jsonl"; then
  echo "the replay's trace differs from the live session's:"
  diff "$data/live.jsonl" "$data/replay.jsonl" | head -20
  exit 1
fi
echo "replayed $(grep -c . "$data/live.jsonl") trace lines identically"
