#!/bin/sh
# Stands at the place where the program expects scrcpy and runs the scrcpy installed on the
# system. The program puts this folder first on PATH, so the search skips it.
here=$(cd "$(dirname "$0")" && pwd)
IFS=:
for dir in $PATH; do
    [ "$dir" = "$here" ] && continue
    if [ -x "$dir/scrcpy" ]; then
        exec "$dir/scrcpy" "$@"
    fi
done
echo "scrcpy was not found on PATH: install scrcpy 3.x to cast." >&2
exit 127
