# Sourced by bench/startup.sh and bench/startup_pair.sh inside their X server.

# True once less than 90 % of the window is black.
window_drawn() {
    local black
    black=$(xwd -id "$1" -silent 2>/dev/null | convert xwd:- -colorspace gray -threshold 2% \
        -negate -format '%[fx:mean*100]' info: 2>/dev/null) || return 1
    [ -n "$black" ] && awk -v b="$black" 'BEGIN { exit !(b < 90) }'
}
# Value of a key in the probe file.
probe_value() { awk -v k="$1" '$1 == k { print $2; exit }' "$2"; }
# Median of numbers, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
