#!/usr/bin/env bash
# The demo's start-up and peak memory as ratios to a bare reference that draws the same
# picture: bench/bare_demo opens the same window (SDL2, same pixel format request) and
# issues the demo's recorded scene with bare GL, no engine. Both run under one X server
# (Xvfb), interleaved demo, bare, bare, demo, ..., N runs each, with the start-up probe
# preloaded; the medians are compared. Never fails on a figure: PASS or MISS beside
# each target.
#
# usage: bench/startup_pair.sh [BUILD_DIR] [RUNS]    (default: build/perf, 5 runs each)
#
# Start-up, for both: from the launch of the process (the script's clock just before it
# starts the program, handed to the probe) to the first buffer swap returned, less the
# time the demo's question box was on the screen (from its call to its answer, which
# holds the box's drawing and the wait for the key): the bare program has no box.
# Peak memory: VmHWM as the process ends, and at the first frame.
# The pictures are checked once: a screenshot of each window, pixels differing by more
# than 1 % counted (ImageMagick compare).
set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(realpath "${1:-$root/build/perf}")
runs=${2:-5}
demo="$build/app/tree_demo"
bare="$build/bench/bare_demo"
recorder="$build/bench/bare_record"
probe="$build/bench/libstartup_probe.so"
demo_title="Generatore generico di alberi - z = zoom"
bare_title="bare_demo"
ratio_target=1.1
# The pictures match when at most this share of the pixels differ (per thousand).
picture_tolerance_permille=5

# ---- Outer part: check, then run this script again inside its own X server ---------------
source "$root/scripts/own_xvfb.sh"
if [ -z "${XVFB_INNER:-}" ]; then
    for f in "$demo" "$bare" "$recorder" "$probe"; do
        [ -e "$f" ] || { echo "missing $f: cmake --build $build --target tree_demo bare_demo bare_record startup_probe"; exit 1; }
    done
    for tool in xvfb-run xdotool xwininfo xwd convert compare; do
        command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
    done
    run_in_own_xvfb "$0" "$build" "$runs"
fi

# ---- Inner part: inside Xvfb --------------------------------------------------------------
work=$XVFB_WORK
enter_own_xvfb

source "$here/startup_common.sh"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a != "" && b != "" && b > 0) printf "%.3f", a / b }'; }
mib() { awk -v k="$1" 'BEGIN { if (k) printf "%.1f", k / 1024 }'; }

# The bare program's scene: recorded once from the demo's own code for the client size
# of the demo's window (its 800 by 600 request includes the frame), before the first
# bare run; the first run is the demo's.
demo_size="800 600"
record_scene() {
    mkdir -p "$work/record"
    cp "$root"/assets/* "$work/record"/
    # shellcheck disable=SC2086
    (cd "$work/record" && "$recorder" "$work/scene.bare" $demo_size) || { echo "recording the scene failed"; exit 1; }
}

declare -A round_ms cpu_ms start_ms hwm_mib first_mib load_ms window_ms scene_ms frame_ms
# One run of KIND (demo or bare), its figures appended to the arrays above.
run_one() {
    local kind=$1 n=$2 dir="$work/$1$2" program title args=() pid box main drawn
    mkdir -p "$dir"
    if [ "$kind" = demo ]; then
        program=$demo title=$demo_title
        cp "$root"/assets/* "$dir"/
    else
        program=$bare title=$bare_title args=("$work/scene.bare")
        [ -e "$work/scene.bare" ] || record_scene
    fi
    local probe_out="$dir/probe.txt"
    (cd "$dir" && exec env LD_PRELOAD="$probe" STARTUP_PROBE_OUT="$probe_out" \
        STARTUP_PROBE_LAUNCH="$(date +%s%N)" "$program" "${args[@]}" >"$dir/out.txt" 2>"$dir/err.txt") &
    pid=$!
    if [ "$kind" = demo ]; then
        box=""
        for _ in $(seq 1 150); do
            box=$(window_named "Video!")
            [ -n "$box" ] && break
            sleep 0.1
        done
        [ -n "$box" ] || { echo "$kind $n: no question box"; kill "$pid"; wait "$pid"; return; }
        sleep 0.3
        xdotool windowfocus --sync "$box" key Escape
    fi
    main="" drawn=""
    for _ in $(seq 1 2000); do
        [ -z "$main" ] && main=$(window_named "$title")
        if [ -n "$main" ] && window_drawn "$main"; then drawn=1; break; fi
    done
    [ -n "$drawn" ] || echo "$kind $n: the scene never appeared"
    sleep 0.5
    [ "$kind" = demo ] && [ -n "$main" ] &&
        demo_size=$(xwininfo -id "$main" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
    [ -n "$drawn" ] && [ ! -e "$work/$kind.png" ] && xwd -id "$main" -silent | convert xwd:- "$work/$kind.png"
    [ -n "$main" ] && xdotool windowfocus --sync "$main" key Escape
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill "$pid" 2>/dev/null
    wait "$pid"

    local launched loaded context drawing presented asked answered box_ms=0 ms hwm first cpu
    launched=$(probe_value launched "$probe_out")
    loaded=$(probe_value loaded "$probe_out")
    context=$(probe_value context "$probe_out")
    drawing=$(probe_value drawing "$probe_out")
    presented=$(probe_value presented "$probe_out")
    asked=$(probe_value asked "$probe_out")
    answered=$(probe_value answered "$probe_out")
    [ -n "$asked" ] && [ -n "$answered" ] && box_ms=$(awk -v a="$asked" -v b="$answered" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')
    ms=$(awk -v a="$launched" -v b="$presented" -v box="$box_ms" 'BEGIN { if (a && b) printf "%.1f", (b - a) / 1e6 - box }')
    cpu=$(awk -v p="$(probe_value cpu_presented "$probe_out")" -v a="$(probe_value cpu_asked "$probe_out")" \
        -v b="$(probe_value cpu_answered "$probe_out")" 'BEGIN { if (p) printf "%.1f", (p - (b - a)) / 1e6 }')
    hwm=$(mib "$(probe_value hwm_kib "$probe_out")")
    first=$(mib "$(probe_value hwm_first_frame_kib "$probe_out")")
    printf '%-4s %2d: start-up %8s ms, %s ms CPU (question box %s ms left out), peak memory %s MiB (%s MiB at the first frame)\n' \
        "$kind" "$n" "${ms:-?}" "${cpu:-?}" "$box_ms" "${hwm:-?}" "${first:-?}"
    [ -n "$cpu" ] && cpu_ms[$kind]+="$cpu "
    round_ms[$kind$n]=${ms:-}
    local steps
    steps=$(awk -v a="$launched" -v l="$loaded" -v c="$context" -v d="$drawing" -v p="$presented" -v box="$box_ms" \
        'BEGIN { if (a && l && c && d && p) printf "%.1f %.1f %.1f %.1f", (l - a) / 1e6, (c - l) / 1e6 - box, (d - c) / 1e6, (p - d) / 1e6 }')
    if [ -n "$steps" ]; then
        read -r s_load s_window s_scene s_frame <<<"$steps"
        echo "         launch to main ${s_load} ms, window and context ${s_window} ms, state and scene ${s_scene} ms, first frame ${s_frame} ms"
        load_ms[$kind]+="$s_load " window_ms[$kind]+="$s_window " scene_ms[$kind]+="$s_scene " frame_ms[$kind]+="$s_frame "
    fi
    [ -n "$ms" ] && start_ms[$kind]+="$ms "
    [ -n "$hwm" ] && hwm_mib[$kind]+="$hwm "
    [ -n "$first" ] && first_mib[$kind]+="$first "
}

for n in $(seq 1 "$runs"); do
    if [ $((n % 2)) -eq 1 ]; then run_one demo "$n"; run_one bare "$n"; else run_one bare "$n"; run_one demo "$n"; fi
done

med() { printf '%s\n' ${1:-} | median; }
verdict() { awk -v v="$1" -v l="$2" 'BEGIN { print (v != "" && v <= l) ? "PASS" : "MISS" }'; }
report() { # label, unit, demo values, bare values, with target (1) or not
    local d b r
    d=$(med "$3") b=$(med "$4") r=$(ratio "$d" "$b")
    if [ "$5" = 1 ]; then
        printf '%-40s demo %8s %s  bare %8s %s  ratio %6s x  (target: at most %s x)  %s\n' \
            "$1" "${d:-?}" "$2" "${b:-?}" "$2" "${r:-?}" "$ratio_target" "$(verdict "$r" "$ratio_target")"
    else
        printf '%-40s demo %8s %s  bare %8s %s  ratio %6s x\n' "$1" "${d:-?}" "$2" "${b:-?}" "$2" "${r:-?}"
    fi
}
pair_ratio=""
for n in $(seq 1 "$runs"); do
    r=$(ratio "${round_ms[demo$n]:-}" "${round_ms[bare$n]:-}")
    [ -n "$r" ] && pair_ratio+="$r "
done
echo
echo "medians of $runs runs each, interleaved:"
report "start-up, launch -> first frame" ms "${start_ms[demo]:-}" "${start_ms[bare]:-}" 1
printf '%-40s %s x (median of the demo-bare pairs of one round)\n' "  paired:" "$(med "$pair_ratio")"
report "start-up CPU time, all threads" ms "${cpu_ms[demo]:-}" "${cpu_ms[bare]:-}" 0
report "  of which: launch to main" ms "${load_ms[demo]:-}" "${load_ms[bare]:-}" 0
report "  of which: window and GL context" ms "${window_ms[demo]:-}" "${window_ms[bare]:-}" 0
report "  of which: GL state and scene" ms "${scene_ms[demo]:-}" "${scene_ms[bare]:-}" 0
report "  of which: first frame and swap" ms "${frame_ms[demo]:-}" "${frame_ms[bare]:-}" 0
report "peak resident memory (VmHWM at exit)" MiB "${hwm_mib[demo]:-}" "${hwm_mib[bare]:-}" 1
report "peak resident memory at the first frame" MiB "${first_mib[demo]:-}" "${first_mib[bare]:-}" 0

if [ -e "$work/demo.png" ] && [ -e "$work/bare.png" ]; then
    differing=$(compare -metric AE -fuzz 1% "$work/demo.png" "$work/bare.png" null: 2>&1 >/dev/null)
    size="$(identify -format '%wx%h' "$work/demo.png") and $(identify -format '%wx%h' "$work/bare.png")"
    read -r w h <<<"$demo_size"
    allowed=$((w * h * picture_tolerance_permille / 1000))
    same=$(awk -v d="$differing" -v a="$allowed" 'BEGIN { print (d + 0 == d && d <= a) ? "same picture" : "DIFFERENT pictures" }')
    echo "pictures ($size): $differing pixels differ by more than 1 % (at most $allowed allowed): $same"
    [ -n "${STARTUP_PAIR_SHOTS:-}" ] && cp "$work/demo.png" "$work/bare.png" "$STARTUP_PAIR_SHOTS"/
else
    echo "pictures: a screenshot is missing, not compared"
fi
echo "machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo);" \
    "LP_NUM_THREADS ${LP_NUM_THREADS:-unset}; load average $(cut -d' ' -f1-3 /proc/loadavg)"
exit 0
