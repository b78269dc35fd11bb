#!/bin/sh
# Plays a short session of growsim2 in its real window on a virtual X display, typing the keys
# with xdotool as a pupil would. Usage: window_session.sh PROGRAM FOLDER [display-gone]
# Leaves status.txt, output.txt and events.txt in FOLDER beside the history file.
# With display-gone the X server is stopped in the middle of a second trial instead, and
# gone_ms.txt and gone_cpu_ms.txt tell how long the program took to end and the CPU it used
# meanwhile (up to its last reading before it ended).
set -eu
program=$1
folder=$2
mode=${3:-}

cd "$folder"
# A virtual display of our own: Xvfb picks a free display number and writes it to fd 3, so
# sessions that run side by side never race for one.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display.txt >xvfb.log 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
tries=0
while [ ! -s display.txt ] && [ $tries -lt 100 ] && kill -0 $xvfb 2>/dev/null; do
    sleep 0.1; tries=$((tries + 1))
done
[ -s display.txt ] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n 1 display.txt)"
export DISPLAY
count() { grep -c " $1" events.txt 2>/dev/null || true; }
# Waits up to 10 seconds until the program has logged n events of a kind.
wait_for() {
    tries=0
    while [ "$(count "$1")" -lt "$2" ] && [ $tries -lt 100 ] && kill -0 $app 2>/dev/null; do
        sleep 0.1; tries=$((tries + 1))
    done
    [ "$(count "$1")" -ge "$2" ]
}
# Presses a key that the program reads as its n-th, and gives it a moment to reach its next
# wait: keys typed before the program flushes the keyboard are dropped, as they were on the PC.
press_as() {
    xdotool key "$2"
    wait_for key "$1"
    sleep 1
}
# Presses x until the bell answers it: the program then waits for one of a few keys (x that
# comes while it is still drawing is flushed away unanswered).
until_bell() {
    bells=$(count bell)
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        xdotool key x
        sleep 1
        [ "$(count bell)" -gt "$bells" ] && return 0
    done
    return 1
}
write() { xdotool type --delay 60 "$1"; }

unset VERDANTO_BACKEND VERDANTO_KEYS
# In a sanitizer build, what the display's run-time loaded libraries keep at exit is reported
# from unnamed modules that no suppression can match; this session is about the history file.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
SDL_AUDIODRIVER=dummy VERDANTO_EVENTS=events.txt "$program" > output.txt 2>&1 &
app=$!
# A window that goes away while xdotool walks the window tree makes the search fail with an
# X error, so it is asked again until the shown window is found.
window=
tries=0
while [ -z "$window" ] && [ $tries -lt 100 ] && kill -0 $app 2>/dev/null; do
    window=$(xdotool search --onlyvisible --name VERDANTO 2>/dev/null | head -n 1) || true
    [ -n "$window" ] || sleep 0.2
    tries=$((tries + 1))
done
if [ -z "$window" ]; then
    echo "no window appeared" >&2
    kill $app 2>/dev/null || true
    wait $app || true
    exit 1
fi
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 1

press_as 1 Return                 # skip the introduction
press_as 2 Return                 # accept the problem "1"
write 42; xdotool key Return; write Ana; xdotool key Return
xdotool key --delay 60 Return Return Return   # all three quantities repeat "0"
wait_for key 12
until_bell                        # the plant has grown; the retry question waits
read_so_far=$(count key)
if [ "$mode" = display-gone ]; then
    press_as $((read_so_far + 1)) s   # another trial
    xdotool key --delay 60 Return Return Return
    wait_for key $((read_so_far + 4))
    sleep 0.3                         # the plant grows
    # The program's state and its user and system CPU time in clock ticks, read while it runs
    # (an ended program's own figures no longer count its threads).
    hz=$(getconf CLK_TCK)
    # A program already gone (and reaped by the shell) has no figures left: it counts as ended.
    ticks=0
    sample() {
        if read -r stat < /proc/$app/stat 2>/dev/null; then
            set -- $stat; state=$3; ticks=$((${14} + ${15}))
        else
            state=Z
        fi
    }
    sample
    ticks_before=$ticks
    ticks_last=$ticks
    start=$(date +%s%N)
    # Killed outright, the server's connections close at once, as a dropped network's would;
    # a server asked to stop may take its time when the machine is busy.
    kill -KILL $xvfb
    tries=0
    while [ "$state" != Z ] && [ $tries -lt 300 ]; do
        sleep 0.01
        sample
        [ "$state" = Z ] || ticks_last=$ticks
        tries=$((tries + 1))
    done
    echo $(( ($(date +%s%N) - start) / 1000000 )) > gone_ms.txt
    echo $(( (ticks_last - ticks_before) * 1000 / hz )) > gone_cpu_ms.txt
else
    press_as $((read_so_far + 1)) n   # no further trial
    press_as $((read_so_far + 2)) s   # quit, and confirm
    xdotool key s
fi

# A program that does not end is stopped; its status then tells.
( sleep 20; kill $app 2>/dev/null ) &
watchdog=$!
status=0
wait $app || status=$?
kill $watchdog 2>/dev/null || true
echo $status > status.txt
