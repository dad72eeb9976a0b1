#!/usr/bin/env bash
# A film-sized build: two generated scripts (half the lines Chinese on top,
# half English at the bottom, every line different, 20 to 45 characters in
# one or two rows) built to SUP at 1920 x 1080, 23.976, with the wall time,
# CPU time and peak memory of the whole command, the stream's size and the
# lines per second. libass renders the same lines (each once, at its
# middle, same frame size, fonts from fontconfig) in the same run, and the
# ratio of the two times is printed.
#
#   bench/film_bench.sh [BUILD_DIR] [--lines N] [--runs N] [--jobs N]
#
# BUILD_DIR defaults to build-release; --lines to 3000, --runs to 1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-release
lines=3000
runs=1
jobs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --lines) lines=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --jobs) jobs=(--jobs "$2"); shift 2 ;;
    *) build=$1; shift ;;
  esac
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$root/bench/make_film_scripts.py" "$work" "$lines"
: > "$work/settings.ini"
peer="$build/bench/libass_peer"

for run in $(seq "$runs"); do
  /usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" \
      "$build/bin/tandeo" build --top "$work/film-zh.srt" --bottom "$work/film-en.srt" \
      -o "$work/film.sup" --settings "$work/settings.ini" --quiet --force "${jobs[@]}" \
      > /dev/null 2> "$work/err.txt" || { cat "$work/err.txt" >&2; exit 1; }
  read -r wall user sys peak < "$work/time.txt"
  bytes=$(stat -c %s "$work/film.sup")
  printf 'run %d: %d lines, wall %.2f s, cpu %.2f s, peak %.1f MB, stream %d bytes, %.0f lines/s\n' \
      "$run" "$lines" "$wall" "$(echo "$user + $sys" | bc)" "$(echo "$peak / 1024" | bc -l)" \
      "$bytes" "$(echo "$lines / $wall" | bc -l)"
  if [ -x "$peer" ]; then
    peer_line=$("$peer" "$work/film.ass")
    peer_seconds=$(echo "$peer_line" | sed -E 's/.* in ([0-9.]+) s.*/\1/')
    printf '       libass: %.2f s for the same lines; tandeo / libass = %.2f\n' \
        "$peer_seconds" "$(echo "$wall / $peer_seconds" | bc -l)"
  else
    echo "       libass: not measured (bench/libass_peer needs libass-dev)"
  fi
done
echo "stream: $(md5sum < "$work/film.sup" | cut -d' ' -f1)"
"$build/bin/tandeo" inspect "$work/film.sup" | tail -n 1
# The stream must hold in a player's decoder; the model's figures follow.
"$build/bin/tandeo" verify --strict "$work/film.sup" | sed -n '/^display sets/,$p'
