#!/bin/bash
# Drives the X11 probe on the X server xvfb-run started for us.
#   x11_probe_test.sh PROBE yes|no     the question box answered with Return or Escape
#   x11_probe_test.sh PROBE input      xdotool keys and drags on a real window
#   x11_probe_test.sh PROBE focus      a key held while the focus goes to another window
set -u
probe=$1
mode=$2
export SDL_VIDEODRIVER=x11
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# The id of the first top-level window whose name contains $1 (names can be UTF-8,
# which xdotool's search does not match, so we read the window tree).
find_window() {
    for _ in $(seq 1 300); do
        id=$(xwininfo -root -tree | grep -F "$1" | awk '{print $1}' | head -n 1)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
    done
    return 1
}

# Waits for the probe to end and checks its exit code.
finish() {
    wait "$pid"
    status=$?
    cat "$log"
    if [ "$status" -ne 0 ]; then echo "probe exit code $status"; exit 1; fi
}

# Waits (up to 10 s) for the probe to print a line matching $1.
wait_line() {
    for _ in $(seq 1 100); do grep -q -- "$1" "$log" && return 0; sleep 0.1; done
}

expect_line() {
    if ! grep -qx -- "$1" "$log"; then echo "missing: $1"; cat "$log"; exit 1; fi
}

case "$mode" in
yes|no)
    # With BOX_SPY (the message box spy library) the buttons handed to SDL are listed.
    spied=$(mktemp)
    trap 'rm -f "$log" "$spied"' EXIT
    if [ -n "${BOX_SPY:-}" ]; then
        LD_PRELOAD=$BOX_SPY timeout 60 "$probe" question > "$log" 2> "$spied" &
    else
        timeout 60 "$probe" question > "$log" &
    fi
    pid=$!
    box=$(find_window '"Video!"') || { echo "no question box"; exit 1; }
    if [ "$mode" = yes ]; then key=Return; answer=6; else key=Escape; answer=7; fi
    xdotool windowfocus --sync "$box" key "$key"
    finish
    expect_line "ANSWER $answer 0 0"
    if [ -n "${BOX_SPY:-}" ]; then
        # Yes first, the Return key's default, labelled "S\xEC" (UTF-8 C3 AC); then No, Escape's.
        buttons=$(grep '^BUTTON' "$spied")
        expected=$(printf 'BUTTON 6 1 S\xc3\xac\nBUTTON 7 2 No')
        [ "$buttons" = "$expected" ] || { echo "box buttons:"; echo "$buttons"; exit 1; }
    fi
    ;;
input)
    timeout 60 "$probe" window > "$log" &
    pid=$!
    win=$(find_window 'Sonda input') || { echo "no probe window"; exit 1; }
    for _ in $(seq 1 300); do grep -q '^READY' "$log" && break; sleep 0.1; done
    read -r _ ox oy _ < <(grep '^READY' "$log")
    xdotool windowfocus --sync "$win"
    xdotool key z F1 Left 1
    xdotool mousemove --sync $((ox + 50)) $((oy + 60)) mousedown 1
    # A hand takes far longer than a busy probe to go on after a press or a release: wait
    # for the probe to take each before the pointer moves on, so the steps stay apart.
    wait_line '^LBUTTONDOWN'
    xdotool mousemove --sync $((ox + 80)) $((oy + 90))
    # Above the client area, over the frame: captured, so it still arrives.
    xdotool mousemove --sync $((ox - 2)) $((oy - 10)) mouseup 1
    wait_line '^LBUTTONUP'
    xdotool mousemove --sync $((ox + 100)) $((oy + 100)) mousedown 3
    xdotool mousemove --sync $((ox + 100)) $((oy + 130)) mouseup 3
    xdotool key Escape
    finish
    for line in "KEYDOWN 90 0 0" "KEYUP 90 0 0" "KEYDOWN 112 0 0" "KEYDOWN 37 0 0" "KEYDOWN 49 0 0" \
                "LBUTTONDOWN 50 60 1" "MOUSEMOVE -2 -10 1" "LBUTTONUP -2 -10 0" \
                "RBUTTONDOWN 100 100 2" "MOUSEMOVE 100 130 2" "RBUTTONUP 100 130 0" \
                "KEYDOWN 27 0 0" "DESTROY 0 0 0"; do
        expect_line "$line"
    done
    # A busy probe may take the two moves of the left drag as one (moves waiting in the
    # queue merge, keeping the latest position), so the move to 80,90 is optional; every
    # move between the press and the release carries the held button, and the drag's
    # lines come in order.
    drag=$(sed -n '/^LBUTTONDOWN/,/^LBUTTONUP/p' "$log")
    if echo "$drag" | grep '^MOUSEMOVE' | grep -qv ' 1$'; then
        echo "a move in the drag lost the button"; cat "$log"; exit 1
    fi
    order=$(grep -E '^(LBUTTONDOWN 50 60 1|MOUSEMOVE -2 -10 1|LBUTTONUP -2 -10 0|RBUTTONDOWN|RBUTTONUP)' "$log" |
            cut -d' ' -f1 | tr '\n' ' ')
    [ "$order" = "LBUTTONDOWN MOUSEMOVE LBUTTONUP RBUTTONDOWN RBUTTONUP " ] ||
        { echo "drag out of order: $order"; cat "$log"; exit 1; }
    ;;
focus)
    # Two probe windows; Z goes down in the first, the focus moves to the second, Z comes
    # up there. The first window must not see a release it never got.
    other=$(mktemp)
    trap 'rm -f "$log" "$other"; kill "$pid2" 2>/dev/null' EXIT
    timeout 60 "$probe" window > "$log" &
    pid=$!
    win=$(find_window 'Sonda input') || { echo "no probe window"; exit 1; }
    for _ in $(seq 1 300); do grep -q '^READY' "$log" && break; sleep 0.1; done
    timeout 60 "$probe" window > "$other" &
    pid2=$!
    for _ in $(seq 1 300); do grep -q '^READY' "$other" && break; sleep 0.1; done
    win2=$(xwininfo -root -tree | grep -F 'Sonda input' | awk '{print $1}' | grep -vx "$win" | head -n 1)
    [ -n "$win2" ] || { echo "no second probe window"; exit 1; }
    xdotool windowfocus --sync "$win" keydown z
    sleep 0.5
    xdotool windowfocus --sync "$win2"
    sleep 0.5
    xdotool keyup z
    xdotool windowfocus --sync "$win"
    sleep 0.5
    if grep -qx "KEYUP 90 0 0" "$log"; then echo "a release reached the window that lost the focus"; cat "$log"; exit 1; fi
    # The next release that reaches the window is passed on.
    xdotool key z
    xdotool key Escape
    xdotool windowfocus --sync "$win2" key Escape
    finish
    expect_line "KEYDOWN 90 0 0"
    expect_line "KEYUP 90 0 0"
    expect_line "DESTROY 0 0 0"
    ;;
*) echo "unknown mode $mode"; exit 2 ;;
esac
echo "passed"
