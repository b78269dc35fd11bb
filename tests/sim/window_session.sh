#!/bin/sh
# Plays a short session of growsim2 in its real window on a virtual X display, typing the keys
# with xdotool as a pupil would. Usage: window_session.sh PROGRAM FOLDER
# Leaves status.txt, output.txt and events.txt in FOLDER beside the history file.
set -eu
program=$1
folder=$2

if [ -z "${VERDANTO_IN_XVFB:-}" ]; then
    VERDANTO_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi

cd "$folder"
keys_read() { grep -c ' key ' events.txt 2>/dev/null || true; }
# Waits until the program has read n keys, then gives it a moment to reach its next wait
# (keys typed before a flush of the keyboard would be dropped, as on the PC).
after_keys() {
    tries=0
    while [ "$(keys_read)" -lt "$1" ] && [ $tries -lt 100 ] && kill -0 $app 2>/dev/null; do
        sleep 0.1; tries=$((tries + 1))
    done
    sleep "${2:-0.5}"
}
press() { xdotool key --delay 60 "$@"; }
write() { xdotool type --delay 60 "$1"; }

unset VERDANTO_BACKEND VERDANTO_KEYS
SDL_AUDIODRIVER=dummy VERDANTO_EVENTS=events.txt "$program" > output.txt 2>&1 &
app=$!
window=$(timeout 20 xdotool search --sync --name VERDANTO | head -n 1) || true
if [ -z "$window" ]; then
    echo "no window appeared" >&2
    kill $app 2>/dev/null || true
    wait $app || true
    exit 1
fi
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 1

press Return                      # skip the introduction
after_keys 1
press Return                      # accept the problem "1"
after_keys 2
write 42; press Return; write Ana; press Return
press Return Return Return        # all three quantities repeat "0"
after_keys 12 4                   # the plant grows
press n                           # no further trial
after_keys 13
press s                           # quit, and confirm
after_keys 14
press s

# A program that does not end is stopped; its status then tells.
( sleep 20; kill $app 2>/dev/null ) &
watchdog=$!
status=0
wait $app || status=$?
kill $watchdog 2>/dev/null || true
echo $status > status.txt
