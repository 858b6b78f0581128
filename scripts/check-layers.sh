#!/usr/bin/env bash
# Each layer may include only itself and the layers below it:
# core < json < textdb, design, events < levels < driver.
# Usage: scripts/check-layers.sh [SRC [LAYER...]]: the layers named (every layer when none is), in
# SRC (the src/ folder beside this script when not given). The build runs it for each layer before
# the layer's library is built; the layers test runs it for all of them.
set -u
src=${1:-$(dirname "$0")/../src}
shift $(($# > 0 ? 1 : 0))
declare -A allowed=(
  [core]="core"
  [json]="core json"
  [textdb]="core json textdb"
  [design]="core json design"
  [events]="core json events"
  [levels]="core json events levels"
  [driver]="core json textdb design events levels driver"
)
layers=("$@")
[ ${#layers[@]} -gt 0 ] || layers=("${!allowed[@]}")
status=0
for layer in "${layers[@]}"; do
  if [ -z "${allowed[$layer]+known}" ]; then
    echo "layers: no layer is named $layer"
    status=1
    continue
  fi
  [ -d "$src/$layer" ] || continue
  while IFS= read -r hit; do
    [[ $hit =~ \#include\ \"([a-z_]+)/ ]] && included=${BASH_REMATCH[1]}
    case " ${allowed[$layer]} " in
      *" $included "*) ;;
      *) echo "layer $layer may not include $included: $hit"; status=1 ;;
    esac
  done < <(grep -rn -E '^#include "[a-z_]+/' "$src/$layer")
done
[ $status -eq 0 ] && [ $# -eq 0 ] && echo "layers: every include points down"
exit $status
