#!/usr/bin/env bash
# The real demo program under its own X server (Xvfb), driven like a user would:
# the question box, the window, the picture, the Z zoom, a left drag and the ways out.
#
# usage: demo_end_to_end.sh SCENARIO PROGRAM ASSETS_DIR CLOSE_TOOL COLOUR_TOOL [SHOT_OUT]
#   window     answer No: title, 800x600 outer size, picture, Z zoom, drags, Escape
#   close      click the box's right-hand button (No), then close the window as a
#              window manager would
#   fullscreen answer Yes: the window covers the screen
#   clickyes   click the box's left-hand button (Yes): the window covers the screen
#   nodisplay  no X server at all: the failure goes to stderr, exit code 0
#   noimages   none of the five images: the program still runs and draws
#   nolily     without "giglio.tga": the program still runs and draws
# SHOT_OUT, if given, receives the window scenario's screenshot (PNG).
# DEMO_FRAME_LOG_LIB, if set, names the frame log library (demo_frame_log), preloaded
# into the program so the window scenario also checks frame by frame how soon the
# picture follows a released key and a fast drag; CTest sets it.
set -u

scenario=$1
# Absolute paths: the program runs from a folder of its own.
program=$(realpath "$2") assets=$(realpath "$3") close_tool=$(realpath "$4") colour_tool=$(realpath "$5")
shot_out=${6:+$(realpath -m "$6")}
title="Generatore generico di alberi - z = zoom"
screen_w=1024 screen_h=768

say() { echo "[$scenario] $*"; }

# ---- Without a display: no Xvfb at all ----------------------------------------------------
if [ "$scenario" = nodisplay ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp "$assets"/* "$work"/
    (cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
        timeout 30 "$program" >"$work/out.txt" 2>"$work/err.txt")
    rc=$?
    cat "$work/err.txt"
    [ "$rc" -eq 0 ] || { say "FAIL: exit code $rc, expected 0"; exit 1; }
    # The whole line: caption, then the text with its two closing blanks.
    grep -qxF "Video!: Settare lo schermo intero?  " "$work/err.txt" ||
        { say "FAIL: the question was not reported on stderr"; exit 1; }
    grep -qF "Error: Impossibile creare la finestra per la rispettiva applicazione!" "$work/err.txt" ||
        { say "FAIL: the window failure was not reported on stderr"; exit 1; }
    say "PASS"
    exit 0
fi

# ---- Outer part: run this script again inside its own X server ----------------------------
source "$(dirname "$0")/../../scripts/own_xvfb.sh"
if [ -z "${XVFB_INNER:-}" ]; then
    # Full screen on a white root: any part of the screen the window leaves shows white.
    XVFB_SERVER_ARGS=""
    case "$scenario" in fullscreen | clickyes) XVFB_SERVER_ARGS="-wr" ;; esac
    XVFB_SCREEN="${screen_w}x${screen_h}x24" XVFB_SAY="[$scenario] " run_in_own_xvfb "$0" "$@"
fi

# ---- Inner part: inside Xvfb --------------------------------------------------------------
work=$XVFB_WORK
enter_own_xvfb
run="$work/run"
mkdir -p "$run"
case "$scenario" in
noimages) ;;
nolily) cp "$assets"/* "$run"/ && rm -f "$run/giglio.tga" ;;
*) cp "$assets"/* "$run"/ ;;
esac

frames="$work/frames.txt"
preload=()
if [ -n "${DEMO_FRAME_LOG_LIB:-}" ]; then
    preload=(env LD_PRELOAD="$(realpath "$DEMO_FRAME_LOG_LIB")" DEMO_FRAME_LOG="$frames")
fi
(cd "$run" && exec "${preload[@]}" "$program" >"$work/out.txt" 2>"$work/err.txt") &
pid=$!
trap 'kill "$pid" 2>/dev/null' EXIT

fail() {
    say "FAIL: $*"
    echo "--- program stderr:"
    cat "$work/err.txt"
    exit 1
}

# Runs a condition (a shell function) every 0.2 s until it holds, at most $1 seconds.
wait_until() {
    local seconds=$1
    shift
    local tries=$((seconds * 5))
    while [ "$tries" -gt 0 ]; do
        "$@" && return 0
        sleep 0.2
        tries=$((tries - 1))
    done
    return 1
}

box_shown() { box=$(window_named "Video!"); [ -n "$box" ]; }
main_shown() { main=$(window_named "$title"); [ -n "$main" ]; }
program_ended() { ! kill -0 "$pid" 2>/dev/null; }

# Client rectangle of a window on the screen: sets cx cy cw ch.
client_rect() {
    local info
    info=$(xwininfo -id "$1") || return 1
    cx=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
    cy=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
    cw=$(awk '/Width:/ {print $NF}' <<<"$info")
    ch=$(awk '/Height:/ {print $NF}' <<<"$info")
}

# Screenshot of the window's client into the image file $1 (the kind follows its name).
shot() {
    xwd -id "$main" -silent | convert xwd:- "$1"
}

# Colour classes of a part of a client shot given as fractions: colours FILE FX FY FW FH.
# Sets total black green white red brown.
colours() {
    local x y w h out
    read -r x y w h < <(awk -v cx="$cx" -v cy="$cy" -v cw="$cw" -v ch="$ch" \
        -v fx="$2" -v fy="$3" -v fw="$4" -v fh="$5" \
        'BEGIN { printf "%d %d %d %d\n", fx * cw, fy * ch, fw * cw, fh * ch }')
    out=$("$colour_tool" "$1" "$x" "$y" "$w" "$h") || return 1
    read -r _ total _ black _ green _ white _ red _ brown <<<"$out"
}

# Percentage helper: pct PART WHOLE.
pct() { echo $(($1 * 100 / ($2 > 0 ? $2 : 1))); }

# The scene shows once more than a third of the client is not black.
scene_drawn() {
    shot "$work/now.ppm" && colours "$work/now.ppm" 0 0 1 1 && [ "$(pct "$black" "$total")" -lt 66 ]
}

# ---- Frames, from the frame log: one line "NUMBER CHECKSUM" per presented frame ----------
frame_logged() { [ -n "${DEMO_FRAME_LOG_LIB:-}" ]; }
last_frame() { tail -n 1 "$frames" 2>/dev/null | awk '{print $1 + 0}'; }
frame_sum() { awk -v n="$1" '$1 == n {print $2}' "$frames"; }
frames_reach() { [ "$(last_frame)" -ge "$1" ]; }
# The picture has stayed the same for the last 3 frames; sets steady to its checksum.
steady_picture() {
    local n
    n=$(last_frame)
    [ "$n" -ge 3 ] || return 1
    steady=$(frame_sum "$n")
    [ "$(frame_sum $((n - 1)))" = "$steady" ] && [ "$(frame_sum $((n - 2)))" = "$steady" ]
}
# Frames FIRST to LAST all show the picture with checksum $3; prints the first that does not.
frames_show() {
    local n
    for ((n = $1; n <= $2; n++)); do
        [ "$(frame_sum "$n")" = "$3" ] || { echo "$n"; return 1; }
    done
}
# The frame log from frame $1 to $2, for a failure report.
show_frames() { echo "--- frames $1 to $2, expected $3:"; awk -v a="$1" -v b="$2" '$1 >= a && $1 <= b' "$frames"; }
# Frames drawn after an input event ($1, the last frame presented when it was given) that
# must already show its final picture, and how many frames are compared after them.
settle_frames=3 compared_frames=10

# Answers the question box with a key: Escape picks No, Return picks Yes.
answer() {
    wait_until 15 box_shown || fail "no question box"
    say "question box $box answered with $1"
    xdotool windowfocus --sync "$box" key "$1" || fail "cannot answer the box"
    wait_until 20 main_shown || fail "no window titled \"$title\""
    client_rect "$main" || fail "no geometry for the window"
    say "window $main: client ${cw}x${ch} at +$cx+$cy"
}

# Centres of the box's two buttons, from a shot of it: the lowest row of the box that
# crosses exactly two wide runs of pixels unlike the box's background. Sets bx1 bx2 by.
box_buttons() {
    local info w h row
    info=$(xwininfo -id "$box") || return 1
    w=$(awk '/Width:/ {print $NF}' <<<"$info")
    h=$(awk '/Height:/ {print $NF}' <<<"$info")
    xwd -id "$box" -silent | convert xwd:- "$work/box.png" || return 1
    for ((row = h - 2; row > h / 2; row--)); do
        read -r bx1 bx2 < <(convert "$work/box.png" -crop "${w}x1+0+${row}" txt:- |
            awk 'NR == 2 { background = $3 }
                 NR > 1 { split($1, xy, ","); x = xy[1] + 0
                          if ($3 != background) { if (start < 0) start = x; next }
                          if (start >= 0 && x - start >= 20) centre[++n] = int((start + x) / 2)
                          start = -1 }
                 BEGIN { start = -1 }
                 END { if (n == 2) print centre[1], centre[2] }')
        [ -n "${bx2:-}" ] && { by=$row; return 0; }
    done
    return 1
}

# Answers the question box by clicking its left-hand or right-hand button ($1).
click_answer() {
    wait_until 15 box_shown || fail "no question box"
    box_buttons || fail "no two buttons found in the question box"
    local bx=$bx1
    [ "$1" = right ] && bx=$bx2
    say "question box $box: buttons at x $bx1 and $bx2 (row $by), clicking the $1 one"
    xdotool windowfocus --sync "$box" mousemove --window "$box" --sync "$bx" "$by" click 1 ||
        fail "cannot click the box"
    wait_until 20 main_shown || fail "no window titled \"$title\""
    client_rect "$main" || fail "no geometry for the window"
    say "window $main: client ${cw}x${ch} at +$cx+$cy"
}

# The window's outer rectangle is $1 by $2: the client inside a frame at the top-left.
expect_outer() {
    outer_w=$((cw + 2 * cx)) outer_h=$((ch + cy + cx))
    [ "$outer_w" -eq "$1" ] && [ "$outer_h" -eq "$2" ] || fail "outer size ${outer_w}x${outer_h}, expected $1x$2"
}

# The whole screen is the window's: a screenshot's outermost rows and columns, where the
# window's border lies, show the frame colour (black), none of the white root.
covers_screen() {
    xwd -root -silent | convert xwd:- "$work/screen.ppm" || fail "cannot take a screenshot"
    local edge
    for edge in "0 0 $screen_w 1" "0 $((screen_h - 1)) $screen_w 1" "0 0 1 $screen_h" \
        "$((screen_w - 1)) 0 1 $screen_h"; do
        read -r _ total _ black _ < <("$colour_tool" "$work/screen.ppm" $edge)
        [ "$black" -eq "$total" ] || fail "screen edge ($edge) not all border: $black of $total black"
    done
    say "the window covers the screen, border included"
}

# Escape in the window ends the program with exit code 0.
quit_with_escape() {
    xdotool windowfocus --sync "$main" key Escape || fail "cannot press Escape"
    expect_exit "Escape"
}

expect_exit() {
    wait_until 15 program_ended || fail "still running after $1"
    wait "$pid"
    local rc=$?
    [ "$rc" -eq 0 ] || fail "exit code $rc after $1, expected 0"
    [ -z "$(window_named "$title")" ] || fail "window still there after $1"
    say "ended with exit code 0 after $1"
}

case "$scenario" in
window)
    answer Escape
    # Outer rectangle: the client inside a frame, the window at the screen's top-left.
    outer_w=$((cw + 2 * cx)) outer_h=$((ch + cy + cx))
    [ "$outer_w" -eq 800 ] && [ "$outer_h" -eq 600 ] || fail "outer size ${outer_w}x${outer_h}"
    [ "$cw" -lt 800 ] && [ "$ch" -lt 600 ] || fail "client not inside the frame"

    wait_until 20 scene_drawn || fail "the scene never appeared"
    shot "$work/base.ppm"
    # The picture for readers: the window's outer rectangle, from a shot of the screen.
    if [ -n "$shot_out" ]; then
        xwd -root -silent | convert xwd:- -crop "${outer_w}x${outer_h}+0+0" +repage "$shot_out" ||
            fail "cannot save the screenshot"
    fi
    colours "$work/base.ppm" 0 0 1 1
    base_black=$black

    colours "$work/base.ppm" 0 0 1 0.03
    [ "$black" -eq "$total" ] || fail "sky above the trees not black ($black of $total)"
    colours "$work/base.ppm" 0.20 0.80 0.60 0.08
    say "ground: $green green, $brown brown of $total"
    [ "$black" -eq 0 ] && [ "$(pct "$green" "$total")" -ge 20 ] && [ "$(pct "$brown" "$total")" -ge 20 ] ||
        fail "no textured ground (black $black green $green brown $brown of $total)"
    # The four trees: leaves on each, flowers and fruit on the full tree, bark on the
    # leafy tree's trunk against the sky, flowers on the flowering one, fruit on the small one.
    colours "$work/base.ppm" 0.204 0.054 0.296 0.32
    say "tree 0: $green green, $white white, $red red of $total"
    [ "$(pct "$green" "$total")" -ge 30 ] && [ "$white" -ge 20 ] && [ "$red" -ge 15 ] ||
        fail "tree 0 lacks leaves, flowers or fruit"
    colours "$work/base.ppm" 0.519 0.071 0.327 0.303
    say "tree 1: $green green, $brown brown of $total"
    [ "$(pct "$green" "$total")" -ge 30 ] && [ "$brown" -ge 200 ] || fail "tree 1 lacks leaves or bark"
    colours "$work/base.ppm" 0.5 0.417 0.2 0.346
    say "tree 2: $green green, $white white of $total"
    [ "$(pct "$green" "$total")" -ge 40 ] && [ "$white" -ge 20 ] || fail "tree 2 lacks leaves or flowers"
    colours "$work/base.ppm" 0.324 0.607 0.1 0.147
    say "tree 3: $green green, $red red of $total"
    [ "$(pct "$green" "$total")" -ge 40 ] && [ "$red" -ge 5 ] || fail "tree 3 lacks leaves or fruit"

    # Holding Z brings the scene nearer: far less of the client stays black.
    nearer() { shot "$work/now.ppm" && colours "$work/now.ppm" 0 0 1 1 && [ "$black" -lt $((base_black * 8 / 10)) ]; }
    restored() { shot "$work/now.ppm" && colours "$work/now.ppm" 0 0 1 1 &&
        [ "$black" -ge $((base_black * 99 / 100)) ] && [ "$black" -le $((base_black * 101 / 100)) ]; }
    if frame_logged; then
        wait_until 20 steady_picture || fail "the picture never held still"
        far=$steady
    fi
    xdotool windowfocus --sync "$main" keydown z || fail "cannot press Z"
    wait_until 10 nearer || fail "holding Z did not bring the scene nearer (black $black, was $base_black)"
    say "Z held: black $black, was $base_black"
    # Held on for a while, long enough for the key to repeat.
    sleep 2
    xdotool keyup z
    if frame_logged; then
        released=$(last_frame)
        first=$((released + settle_frames)) last=$((released + settle_frames + compared_frames))
        wait_until 60 frames_reach "$last" || fail "the program stopped presenting frames"
        late=$(frames_show "$first" "$last" "$far") ||
            { show_frames $((released - 5)) "$last" "$far"; fail "Z released after frame $released, frame $late not yet at the far distance"; }
        say "Z released after frame $released: frames $first to $last at the far distance"
    fi
    wait_until 10 restored || fail "releasing Z did not restore the view (black $black, was $base_black)"
    say "Z released: black $black"

    # Differs from the picture in $1 in more than a twentieth of the client.
    changed_from() {
        shot "$work/now.ppm" || return 1
        local changed
        changed=$(compare -metric AE -fuzz 10% "$1" "$work/now.ppm" null: 2>&1 >/dev/null)
        [ "${changed%%.*}" -gt $((cw * ch / 20)) ] 2>/dev/null
    }
    # Drags with mouse button $1 from the client's centre by ($2, $3) in six steps.
    drag() {
        local x=$((cx + cw / 2)) y=$((cy + ch / 2)) step
        xdotool mousemove --sync "$x" "$y" mousedown "$1" || return 1
        for step in 1 2 3 4 5 6; do
            xdotool mousemove --sync $((x + $2 * step / 6)) $((y + $3 * step / 6)) || return 1
        done
        xdotool mouseup "$1"
    }

    # A left drag turns the view.
    drag 1 120 0 || fail "cannot drag with the left button"
    wait_until 10 changed_from "$work/base.ppm" || fail "a left drag did not turn the view"
    say "left drag turned the view"

    # A right drag moves the view nearer or farther; first let the turn settle.
    settled() {
        shot "$work/turned.ppm" && shot "$work/now.ppm" &&
            [ "$(compare -metric AE "$work/turned.ppm" "$work/now.ppm" null: 2>&1)" = 0 ]
    }
    wait_until 10 settled || fail "the view never settled after the left drag"
    drag 3 0 60 || fail "cannot drag with the right button"
    wait_until 10 changed_from "$work/turned.ppm" || fail "a right drag did not move the view"
    say "right drag moved the view"

    # A fast left drag, 100 motions in 1.2 s: the picture stops changing within a few
    # frames of the button's release, however far behind the motions came.
    if frame_logged; then
        wait_until 20 steady_picture || fail "the picture never held still after the right drag"
        before=$steady
        x=$((cx + cw / 2)) y=$((cy + ch / 2))
        motions=()
        for step in $(seq 1 100); do
            motions+=(mousemove $((x - 150 + step * 3)) $((y + step / 4)) sleep 0.012)
        done
        xdotool mousemove --sync $((x - 150)) "$y" mousedown 1 "${motions[@]}" mouseup 1 ||
            fail "cannot drag fast"
        released=$(last_frame)
        first=$((released + settle_frames)) last=$((released + settle_frames + compared_frames))
        wait_until 60 frames_reach "$last" || fail "the program stopped presenting frames"
        final=$(frame_sum "$first")
        [ "$final" != "$before" ] || fail "the fast drag did not turn the view"
        late=$(frames_show "$first" "$last" "$final") ||
            { show_frames $((released - 5)) "$last" "$final"
              fail "button released after frame $released, the view still turned in frame $late"; }
        say "fast drag released after frame $released: frames $first to $last unchanged"
    fi

    quit_with_escape
    ;;
close)
    # The right-hand button is No: a window, not the whole screen.
    click_answer right
    expect_outer 800 600
    wait_until 20 scene_drawn || fail "the scene never appeared"
    "$close_tool" "$main" || fail "cannot send WM_DELETE_WINDOW"
    expect_exit "closing the window"
    ;;
fullscreen)
    answer Return
    outer_w=$((cw + 2 * cx)) outer_h=$((ch + cy + cx))
    [ "$outer_w" -eq "$screen_w" ] && [ "$outer_h" -eq "$screen_h" ] ||
        fail "outer size ${outer_w}x${outer_h}, screen ${screen_w}x${screen_h}"
    wait_until 20 scene_drawn || fail "the scene never appeared"
    covers_screen
    quit_with_escape
    ;;
clickyes)
    # The left-hand button is Yes, as on the original platform: the whole screen.
    click_answer left
    expect_outer "$screen_w" "$screen_h"
    wait_until 20 scene_drawn || fail "the scene never appeared"
    covers_screen
    quit_with_escape
    ;;
noimages | nolily)
    answer Escape
    wait_until 20 scene_drawn || fail "the scene never appeared"
    quit_with_escape
    ;;
*)
    fail "unknown scenario"
    ;;
esac
say "PASS"
