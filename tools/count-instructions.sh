#!/usr/bin/env bash
# Instructions per sample of each program, counted by callgrind: a deterministic speed figure where CPU
# times are noisy. The benchmark renders about 1 s at 48 kHz in 512-sample stereo blocks ("count" mode)
# and only the instructions executed inside processBlock are counted. For Symphony and Double it also
# counts the work their definition fixes per sample ("fixed-work" mode: the sines or the exponentials
# and remainders, and the eighth-order low-pass), the floor that no arrangement of the code gets under.
# Run on demand, not in CI; takes a minute or two.
# Usage: tools/count-instructions.sh [build folder, default build] [program names...]
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
shift || true
bench="$build/orvo_bench"
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(Hall Plate Slap Symphony Double)

if ! command -v valgrind >/dev/null; then
    echo "valgrind is needed (apt-get install valgrind)" >&2
    exit 1
fi
[ -x "$bench" ] || { echo "no $bench: build the benchmark first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# count MODE PROGRAM FUNCTION-PATTERN: instructions per sample inside the function.
count() {
    local file="$work/$1-$2.out" samples total
    samples=$(valgrind --tool=callgrind --callgrind-out-file="$file" --toggle-collect="$3" \
                  "$bench" "$1" "$2" 2>/dev/null | awk '/^samples/ { print $2 }')
    total=$(awk '/^summary:/ { print $2 }' "$file")
    awk -v t="$total" -v n="$samples" 'BEGIN { printf "%.1f", t / n }'
}

printf "%-9s %20s %20s %8s\n" program "instructions/sample" "fixed work/sample" "ratio"
for program in "${programs[@]}"; do
    total=$(count count "$program" 'OrvoProcessor::processBlock(*')
    case "$program" in
        Symphony) floor=$(count fixed-work "$program" '*symphonyFixedWork*') ;;
        Double) floor=$(count fixed-work "$program" '*doubleFixedWork*') ;;
        *) floor="" ;;
    esac
    if [ -n "$floor" ]; then
        ratio=$(awk -v t="$total" -v f="$floor" 'BEGIN { printf "%.2f", t / f }')
        printf "%-9s %20s %20s %8s\n" "$program" "$total" "$floor" "$ratio"
    else
        printf "%-9s %20s %20s %8s\n" "$program" "$total" "-" "-"
    fi
done
