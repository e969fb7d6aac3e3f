#!/usr/bin/env bash
# The real tree_studio under its own X server (Xvfb), driven like a user would with
# xdotool: its buttons, its keys, a burst of keys, saving, and the ways out.
#
# usage: studio_end_to_end.sh SCENARIO PROGRAM ASSETS_DIR CLOSE_TOOL KEEP_DIR [SHOT_OUT]
#   buttons  click every button: each changes the status (and the tree where it changes);
#            save writes a .glb that assimp reads; Escape ends with 0
#   keys     the same through the keys
#   rapid    50 key presses within a second: at most one rebuild per frame, the last
#            key's tree shows
#   close    closing the window as a window manager would ends with 0
#   noimages no button pictures and no tree images: plain buttons still work
#   nosave   a save that cannot be written says why, the program goes on, nothing is lost
#   levels   the level key on one tree: LOD0, LOD1, LOD2, impostor, by distance, each a
#            different picture with fewer triangles than the one before
#   forest   the forest key: 100 trees of 4 kinds at LOD0, then by distance (several
#            levels at once, fewer triangles), at most one build started per frame
#   wind     W, the direction and strength keys: the tree stays still while the wind is
#            off and moves from frame to frame while it blows; then the same at the
#            impostor level and in the forest by distance, each back to its still picture
#            once the wind stops
# The saved .glb of the buttons and keys runs is copied to KEEP_DIR for the validator.
# SHOT_OUT, if given, receives a screenshot (PNG) of the window with its first tree.
# Waits below are hang guards, never speed checks.
set -u

scenario=$1
program=$(realpath "$2") assets=$(realpath "$3") close_tool=$(realpath "$4")
keep=$(realpath -m "$5")
shot_out=${6:+$(realpath -m "$6")}
title="Tree studio"

say() { echo "[$scenario] $*"; }

# ---- Outer part: run this script again inside its own X server ----------------------------
source "$(dirname "$0")/../../scripts/own_xvfb.sh"
[ -n "${XVFB_INNER:-}" ] || XVFB_SAY="[$scenario] " run_in_own_xvfb "$0" "$@"

# ---- Inner part: inside Xvfb --------------------------------------------------------------
work=$XVFB_WORK
enter_own_xvfb
run="$work/run"
mkdir -p "$run" "$work/empty"
log="$work/out.txt"
options=(--assets "$assets" --report)
[ "$scenario" = noimages ] && options=(--assets "$work/empty" --buttons "$work/empty" --report)

(cd "$run" && exec "$program" "${options[@]}" >"$log" 2>"$work/err.txt") &
pid=$!
trap 'kill "$pid" 2>/dev/null' EXIT

fail() {
    say "FAIL: $*"
    echo "--- program stdout (last lines):"
    tail -n 20 "$log"
    echo "--- program stderr:"
    cat "$work/err.txt"
    exit 1
}

# Runs a condition every 0.2 s until it holds, at most $1 seconds.
wait_until() {
    local tries=$(($1 * 5))
    shift
    while [ "$tries" -gt 0 ]; do
        "$@" && return 0
        sleep 0.2
        tries=$((tries - 1))
    done
    return 1
}

ready() { grep -q '^READY' "$log"; }
program_ended() { ! kill -0 "$pid" 2>/dev/null; }
last_status() { grep '^STATUS' "$log" | tail -n 1; }
status_count() { grep -c '^STATUS' "$log"; }

wait_until 60 ready || fail "the window never became ready"
read -r _ mid_x mid_y < <(grep '^READY' "$log")
main=$(xwininfo -root -tree | grep -F "\"$title" | awk '{print $1}' | head -n 1)
[ -n "$main" ] || fail "no window titled $title"

# Screen position of a button's centre: sets bx by.
button_at() {
    read -r _ _ bx by < <(grep "^BUTTON $1 " "$log") || return 1
}

# A digest of the tree's part of the window (below the two rows of buttons, above the
# status bar).
tree_digest() {
    xwd -id "$main" -silent | convert xwd:- -crop 780x450+10+100 +repage -depth 8 rgb:- | md5sum
}

# Waits for a status line after the $1-th that contains the text $2.
status_shows() {
    [ "$(status_count)" -gt "$1" ] && grep '^STATUS' "$log" | tail -n +$(($1 + 1)) | grep -qF -- "$2"
}
picture_changed() { [ "$(tree_digest)" != "$1" ]; }
picture_is() { [ "$(tree_digest)" = "$1" ]; }

# Does one step: act ($1: "click NAME" or "key KEYSYM"), then expect the status text $2,
# and a changed picture when $3 is "tree".
step() {
    local act=$1 expect=$2 tree=${3:-}
    local before count
    before=$(tree_digest)
    count=$(status_count)
    case "$act" in
    click*)
        button_at "${act#click }" || fail "no button ${act#click }"
        xdotool mousemove "$bx" "$by" click 1 || fail "cannot click"
        ;;
    key*)
        xdotool mousemove "$mid_x" "$mid_y" key "${act#key }" || fail "cannot press ${act#key }"
        ;;
    esac
    wait_until 60 status_shows "$count" "$expect" || fail "$act: the status never showed '$expect' (last: $(last_status))"
    if [ "$tree" = tree ]; then
        wait_until 30 picture_changed "$before" || fail "$act: the tree did not change"
    fi
    say "$act -> $expect${tree:+ (tree changed)}"
}

expect_exit() {
    wait_until 30 program_ended || fail "$1: the program did not end"
    wait "$pid"
    local rc=$?
    [ "$rc" -eq 0 ] || fail "$1: exit code $rc"
    say "$1 ended the program with 0"
}

# The first tree is on screen.
wait_until 60 status_shows 0 "rebuilt in" || fail "the first tree never showed"
if [ -n "$shot_out" ]; then
    sleep 1
    xwd -id "$main" -silent | convert xwd:- "$shot_out" || fail "cannot take the screenshot"
fi

# The controls in an order where each one changes the tree it acts on.
controls=(
    "seednext Right seed 2  levels 3 tree"
    "seedprev Left seed 1  levels 3 tree"
    "levelsdown Down levels 2 tree"
    "levelsup Up levels 3 tree"
    "baseleaf b L F R - tree"
    "fruit r L F - - tree"
    "flowers f L - - - tree"
    "leaves l - - - - tree"
    "preset2 2 preset 2  seed 1  levels 3  L - - - tree"
    "preset3 3 preset 3  seed 1  levels 3  L F - - tree"
    "preset4 4 preset 4  seed 1  levels 2  L - R B tree"
    "preset1 1 preset 1  seed 1  levels 3  L F R B tree"
)

run_controls() {
    local how=$1 line name key text tree
    for line in "${controls[@]}"; do
        read -r name key text <<<"$line"
        tree=${text##* }
        text=${text% tree}
        [ "$tree" = tree ] || tree=
        if [ "$how" = click ]; then step "click $name" "$text" $tree; else step "key $key" "$text" $tree; fi
    done
    # Save: the file of the tree on screen, read back by assimp.
    local file=tree-1-1-3.glb
    if [ "$how" = click ]; then step "click save" "saved $file"; else step "key s" "saved $file"; fi
    [ -s "$run/$file" ] || fail "no $file written"
    assimp info "$run/$file" >"$work/assimp.txt" 2>&1 || { cat "$work/assimp.txt"; fail "assimp cannot read $file"; }
    grep -q "Meshes:" "$work/assimp.txt" || fail "assimp found no meshes in $file"
    mkdir -p "$keep" && cp "$run/$file" "$keep/$how-$file"
    say "$file read by assimp"
}

# What is on screen ($1 names it) stays while the wind is off, moves from look to look
# while it blows, and is back exactly once it stops. The wind blows to 345 at 0.5.
sways_and_rests() {
    local what=$1 still now look
    still=$(tree_digest)
    sleep 1
    picture_is "$still" || fail "$what moves with the wind off"
    step "key w" "wind on  dir 345  str 0.5"
    for look in 1 2 3; do
        now=$(tree_digest)
        wait_until 30 picture_changed "$now" || fail "$what stands still in the wind (look $look)"
    done
    step "key w" "wind off  dir 345  str 0.5"
    wait_until 30 picture_is "$still" || fail "the wind off did not put back $what"
    sleep 1
    picture_is "$still" || fail "$what moves after the wind was turned off"
    say "$what moves in the wind and is back at rest once it stops"
}

# The triangles the counts part of the last status line says were drawn.
drawn_triangles() { counts_part | grep -oE '[0-9]+ triangles' | grep -oE '[0-9]+'; }
counts_part() { last_status | awk -F' [|] ' '{print $3}'; }
# The kinds built again after the first three (for a new tree).
kinds_rebuilt() { grep '^KIND' "$log" | tail -n +4 | grep -q '^KIND 3 '; }

case "$scenario" in
levels)
    previous=$(drawn_triangles)
    [ -n "$previous" ] && [ "$previous" -gt 0 ] || fail "no triangles drawn at LOD0 ($(last_status))"
    for level in LOD1 LOD2 impostor; do
        step "key d" "| $level  " tree
        now=$(drawn_triangles)
        [ "$now" -lt "$previous" ] || fail "$level draws $now triangles, not fewer than $previous"
        say "$level: $now triangles"
        previous=$now
    done
    step "key d" "| by distance: LOD"
    say "$(counts_part)"
    step "key d" "| LOD0  "
    xdotool key Escape
    expect_exit "Escape"
    ;;
forest)
    single=$(drawn_triangles)
    step "key g" "| forest LOD0  " tree
    wait_until 240 grep -q '^KIND 3 ' "$log" || fail "the forest's kinds were never built (last: $(last_status))"
    grep -c '^KIND' "$log" | grep -qx 3 || fail "kinds built more than once: $(grep '^KIND' "$log")"
    # The status follows the drawing: wait until it counts the finished kinds.
    sleep 1
    lod0=$(drawn_triangles)
    [ "$lod0" -gt $((50 * single)) ] || fail "the forest draws $lod0 triangles, the tree alone $single"
    say "forest at LOD0: $lod0 triangles (the tree alone $single)"
    for level in LOD1 LOD2 impostor; do step "key d" "| forest $level  " tree; done
    step "key d" "| forest by distance " tree
    read -r -a per_level < <(counts_part | grep -oE '[0-9]+/[0-9]+/[0-9]+/[0-9]+' | tr / ' ')
    [ "${#per_level[@]}" -eq 4 ] || fail "no trees per level in '$(counts_part)'"
    total=0 used=0
    for n in "${per_level[@]}"; do
        total=$((total + n))
        [ "$n" -gt 0 ] && used=$((used + 1))
    done
    [ "$total" -eq 100 ] || fail "$total trees drawn, not 100"
    [ "$used" -ge 2 ] || fail "one level for every tree: $(counts_part)"
    levels=$(drawn_triangles)
    [ "$levels" -lt "$lod0" ] || fail "by distance draws $levels triangles, LOD0 $lod0"
    say "$(counts_part)"
    # A new seed rebuilds the tree and then its kinds, never two builds started in a frame.
    step "key Right" "seed 2  levels 3"
    wait_until 240 kinds_rebuilt || fail "the kinds of seed 2 were never built"
    frames=$(grep -E '^(BUILT|KIND)' "$log" | sed -E 's/^[^f]* frame ([0-9]+) .*/\1/')
    [ "$(sort -n <<<"$frames" | uniq -d)" = "" ] || fail "two builds in one frame: $frames"
    step "key g" "| by distance: LOD" tree
    xdotool key Escape
    expect_exit "Escape"
    ;;
buttons)
    run_controls click
    # Clicking the buttons leaves the keys with the window.
    step "key Right" "seed 2  levels 3" tree
    xdotool mousemove "$mid_x" "$mid_y" key Escape
    expect_exit "Escape"
    ;;
keys)
    run_controls key
    xdotool mousemove "$mid_x" "$mid_y" key Escape
    expect_exit "Escape"
    ;;
rapid)
    xdotool mousemove "$mid_x" "$mid_y"
    keys=()
    for _ in $(seq 1 50); do keys+=(Right); done
    start=$(date +%s%N)
    xdotool key --delay 15 "${keys[@]}"
    sent=$(date +%s%N)
    wait_until 120 grep -q "^BUILT .*seed 51  levels 3" "$log" || fail "the last key's tree never showed (last: $(last_status))"
    shown=$(date +%s%N)
    # At most one build finished per frame, and none after the last one wanted.
    frames=$(grep '^BUILT' "$log" | awk '{print $3}')
    [ "$(sort -n <<<"$frames" | uniq -d)" = "" ] || fail "two builds in one frame: $frames"
    [ "$(grep '^BUILT' "$log" | tail -n 1 | grep -c 'seed 51 ')" = 1 ] || fail "a build after the last key's"
    builds=$(grep -c '^BUILT' "$log")
    say "50 keys in $(((sent - start) / 1000000)) ms, $((builds - 1)) rebuilds, last tree $(((shown - sent) / 1000000)) ms after the last key"
    xdotool key Escape
    expect_exit "Escape"
    ;;
close)
    "$close_tool" "$main" || fail "cannot send WM_DELETE_WINDOW"
    expect_exit "closing the window"
    ;;
noimages)
    step "click seednext" "seed 2  levels 3" tree
    step "key Up" "levels 4" tree
    xdotool key Escape
    expect_exit "Escape"
    ;;
nosave)
    # A folder where the file should go: the rename cannot replace it.
    mkdir -p "$run/tree-1-1-3.glb" && echo keep >"$run/tree-1-1-3.glb/mine.txt"
    step "click save" "not saved: "
    [ "$(cat "$run/tree-1-1-3.glb/mine.txt")" = keep ] || fail "the folder in the way was touched"
    [ -z "$(ls -A "$run" | grep -v '^tree-1-1-3.glb$')" ] || fail "a partial file was left: $(ls -A "$run")"
    say "$(last_status | sed 's/.*| //')"
    # The program goes on: the tree still changes.
    step "key Right" "seed 2  levels 3" tree
    xdotool key Escape
    expect_exit "Escape"
    ;;
wind)
    # Off: two pictures a second apart are the same.
    still=$(tree_digest)
    sleep 1
    [ "$(tree_digest)" = "$still" ] || fail "the tree moves with the wind off"
    step "key w" "wind on  dir 0  str 0.5"
    # On: the picture keeps changing from one look to the next.
    for look in 1 2 3; do
        now=$(tree_digest)
        wait_until 30 picture_changed "$now" || fail "the tree stands still in the wind (look $look)"
    done
    say "the tree moves in the wind"
    step "key period" "wind on  dir 15  str 0.5"
    step "key comma" "wind on  dir 0  str 0.5"
    step "key comma" "wind on  dir 345  str 0.5"
    step "key bracketright" "wind on  dir 345  str 0.6"
    step "key bracketleft" "wind on  dir 345  str 0.5"
    now=$(tree_digest)
    wait_until 30 picture_changed "$now" || fail "the tree stopped after the direction keys"
    step "click wind" "wind off  dir 345  str 0.5"
    # Off again: back to the still tree, which stays so.
    wait_until 30 picture_changed "$now" || true
    sleep 1
    [ "$(tree_digest)" = "$still" ] || fail "the wind off did not put back the still tree"
    sleep 1
    [ "$(tree_digest)" = "$still" ] || fail "the tree moves after the wind was turned off"
    say "the still tree is back and stays"
    # The impostor leans in one piece; its levels are built once LOD1 is asked for.
    for level in LOD1 LOD2 impostor; do step "key d" "| $level  " tree; done
    sways_and_rests "the impostor"
    # The forest by distance, once all its kinds are built.
    step "key d" "| by distance"
    step "key g" "| forest by distance " tree
    wait_until 240 grep -q '^KIND 3 ' "$log" || fail "the forest's kinds were never built (last: $(last_status))"
    sleep 1 # the frame after the last kind's build shows it
    sways_and_rests "the forest"
    xdotool key Escape
    expect_exit "Escape"
    ;;
*)
    fail "unknown scenario"
    ;;
esac
say "PASS"
