#!/usr/bin/env bash
# Runs two builds of zpk-images and compares every file they write, byte for
# byte. Usage: compare_images.sh PROGRAM_A PROGRAM_B [EMULATOR ARGS...]; B runs
# under the emulator when one is given. The same program twice shows that
# nothing unset or time-dependent reaches the files.
set -euo pipefail
a="$1"
b="$2"
shift 2
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$a" "$work/a"
"$@" "$b" "$work/b"
status=0
if [[ "$(ls "$work/a")" != "$(ls "$work/b")" ]]; then
  echo "the two runs wrote different files: $(ls "$work/a" | tr '\n' ' ')/ $(ls "$work/b" | tr '\n' ' ')"
  status=1
fi
for f in "$work"/a/*; do
  name="$(basename "$f")"
  if cmp "$f" "$work/b/$name"; then
    echo "$name: $(stat -c %s "$f") bytes, identical"
  else
    status=1
  fi
done
exit "$status"
