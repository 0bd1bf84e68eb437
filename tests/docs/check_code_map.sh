#!/usr/bin/env bash
# The code map of docs/ARCHITECTURE.md names every folder at the top of the
# tree and none that is not there, so that the map a newcomer reads first stays
# true as folders come and go. Build folders are not the project's.
#   check_code_map.sh <source dir>
set -euo pipefail
root=$1
mapped=$(grep -oE '^\| `[^`/]+/`' "$root/docs/ARCHITECTURE.md" | sed -E 's/^\| `(.*)\/`$/\1/' | sort)
present=$(cd "$root" && find . -mindepth 1 -maxdepth 1 -type d ! -name '.git' ! -name 'build*' \
  ! -name '.cache' -printf '%f\n' | sort)
if [ "$mapped" != "$present" ]; then
  echo "docs/ARCHITECTURE.md's code map and the tree differ:"
  diff <(echo "$mapped") <(echo "$present") | sed -n 's/^< /  in the map only: /p; s/^> /  in the tree only: /p'
  exit 1
fi
echo "the code map names the $(echo "$mapped" | wc -l) folders of the tree"
