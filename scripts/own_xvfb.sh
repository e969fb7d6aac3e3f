# Sourced by the scripts that drive a real window: each runs itself again inside an X
# server of its own (Xvfb), so it needs no display and leaves none behind.
#
#   run_in_own_xvfb SCRIPT ARGS...   (outer part) runs `bash SCRIPT ARGS...` inside a new
#       Xvfb with XVFB_INNER=1 and XVFB_WORK, a fresh folder removed afterwards; exits
#       with the inner run's status. XVFB_SCREEN (default 1024x768x24) and
#       XVFB_SERVER_ARGS shape the server; XVFB_SAY prefixes its messages.
#   enter_own_xvfb                   (inner part) notes that the server started and sends
#       SDL to it.
#   window_named NAME                the id of the top-level window with exactly this name.

run_in_own_xvfb() {
    local work rc attempt
    work=$(mktemp -d)
    # shellcheck disable=SC2064 # the folder is known now
    trap "rm -rf '$work'" EXIT
    # Parallel runs may race for a display number: retry when the server never started.
    for attempt in 1 2 3; do
        XVFB_INNER=1 XVFB_WORK="$work" xvfb-run -a \
            -s "-screen 0 ${XVFB_SCREEN:-1024x768x24} -noreset ${XVFB_SERVER_ARGS:-}" bash "$@"
        rc=$?
        [ -e "$work/started" ] && exit "$rc"
        echo "${XVFB_SAY:-}X server did not start (attempt $attempt)"
        sleep 1
    done
    echo "${XVFB_SAY:-}FAIL: no X server"
    exit 1
}

enter_own_xvfb() {
    touch "$XVFB_WORK/started"
    export SDL_VIDEODRIVER=x11
}

window_named() {
    xwininfo -root -tree 2>/dev/null | grep -F "\"$1\"" | awk '{print $1}' | head -n 1
}
