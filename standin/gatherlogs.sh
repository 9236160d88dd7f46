#!/bin/sh
# The stand-in log-gathering script of the build tree: names its arguments and the log
# files in the directories it is given, one line on standard error, exit 0.
n=0
for arg in "$@"; do
    n=$((n + 1))
    printf 'arg %d: %s\n' "$n" "$arg"
done
while [ $# -gt 0 ]; do
    case "$1" in
        --logdir|--debuglogdir)
            if [ -d "$2" ]; then
                for f in "$2"/*.log; do
                    [ -f "$f" ] && printf 'found %s\n' "$f"
                done
            fi
            shift 2 ;;
        *) shift ;;
    esac
done
echo "gatherlogs: done" >&2
exit 0
