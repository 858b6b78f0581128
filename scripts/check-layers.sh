#!/usr/bin/env bash
# Each layer may include only itself and the layers below it:
# core < json < textdb, design, events < levels < driver.
set -u
src=${1:-$(dirname "$0")/../src}
declare -A allowed=(
  [core]="core"
  [json]="core json"
  [textdb]="core json textdb"
  [design]="core json design"
  [events]="core json events"
  [levels]="core json events levels"
  [driver]="core json textdb design events levels driver"
)
status=0
for layer in "${!allowed[@]}"; do
  [ -d "$src/$layer" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    included=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$hit")
    case " ${allowed[$layer]} " in
      *" $included "*) ;;
      *) echo "layer $layer may not include $included: $hit"; status=1 ;;
    esac
  done < <(grep -rn -E '^#include "[a-z_]+/' "$src/$layer")
done
[ $status -eq 0 ] && echo "layers: every include points down"
exit $status
