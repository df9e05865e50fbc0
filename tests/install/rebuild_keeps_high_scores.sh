#!/usr/bin/env bash
# Installs the program from a finished build into a temporary folder, puts a high-score file beside
# it, then builds the program again from scratch in a fresh build folder and installs it over the
# first: the new program is in place, the high-score file is byte for byte what it was, and the
# folder holds nothing else.
#   rebuild_keeps_high_scores.sh CMAKE SOURCE_DIR BUILD_DIR GENERATOR
set -euo pipefail
cmake=$1 source_dir=$2 build_dir=$3 generator=$4
readonly score_file='high score tovrane.dat'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder=$work/cardgame

fail() { echo "FAIL: $*" >&2; exit 1; }

# The folder must hold exactly the program and the high-score file (when one was made).
expect_folder() {
  local listing
  listing=$(cd "$folder" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort)
  [[ $listing == "$1" ]] || fail "the installed folder holds:"$'\n'"$listing"$'\n'"expected:"$'\n'"$1"
}

echo "=== install from $build_dir"
"$cmake" --install "$build_dir" --prefix "$folder"
[[ -x $folder/cardgame ]] || fail "no program at $folder/cardgame"
expect_folder cardgame

# A table whose bytes no build or install would write: 159 bytes of every value 0 to 158.
for ((i = 0; i < 159; i++)); do printf '%b' "\\$(printf '%03o' "$i")"; done >"$folder/$score_file"
cp -p "$folder/$score_file" "$work/before.dat"

echo "=== fresh build in $work/build"
"$cmake" -S "$source_dir" -B "$work/build" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
         -DCARDGAME_BUILD_TESTS=OFF -DCARDGAME_BUILD_BENCH=OFF >/dev/null
"$cmake" --build "$work/build" --target cardgame
echo "=== install over the first"
"$cmake" --install "$work/build" --prefix "$folder" | tee "$work/install.log"

grep -q '^-- Installing: .*/cardgame$' "$work/install.log" || fail "the new program was not installed"
cmp "$work/before.dat" "$folder/$score_file" || fail "the high-score file changed"
expect_folder "cardgame"$'\n'"$score_file"
echo "the high-score file is unchanged: $(od -An -tx1 -N8 "$folder/$score_file") ... ($(stat -c %s "$folder/$score_file") bytes)"
