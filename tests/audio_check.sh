#!/bin/sh
# The window's sound reaches the audio device: SDL's disk driver records what is played, and the menu's
# music must be there, quiet, once the splash has handed over. Run under xvfb-run: audio_check.sh COOLFIX DATA
set -eu
coolfix=$1
data=$2
rm -rf "$data" && mkdir -p "$data"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$data/out.raw" "$coolfix" --ads none --data-dir "$data/save" 2>"$data/stderr" &
pid=$!
sleep 9.5
kill -TERM "$pid"
wait "$pid"
python3 - "$data/out.raw" <<'PY'
import struct, sys
raw = open(sys.argv[1], 'rb').read()
n = len(raw) // 2
samples = struct.unpack('<%dh' % n, raw[:n * 2])
rate = 44100
peaks = [max((abs(x) for x in samples[i * rate:(i + 1) * rate]), default=0) for i in range(n // rate)]
print('peak per second:', peaks)
late = peaks[7:9]
if len(late) < 2 or min(late) < 500:
    sys.exit('no music after the main menu opened')
if max(peaks) > 20000:
    sys.exit('the music is too loud for a tune under the effects')
PY
