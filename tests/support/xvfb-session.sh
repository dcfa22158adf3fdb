# Shared by the tests that run the real program in their own X server
# (Xvfb): stopping that server and the program, finding windows and reading
# their geometry. The sourcing script defines work (its temporary folder,
# whose fb/ holds the server's screen), xvfb_run_pid and app_pid.

# Stopped from outside (e.g. by a test timeout): the script inside the X
# server stops the program first, then the X server goes.
stop_everything() {
    local inner deadline=$((SECONDS + 5))
    inner=$(cat "$work/inner.pid" 2>/dev/null || true)
    if [ -n "$inner" ] && kill -TERM "$inner" 2>/dev/null; then
        while kill -0 "$inner" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
            sleep 0.1
        done
    fi
    if [ -n "${xvfb_run_pid:-}" ]; then
        kill -TERM "$xvfb_run_pid" 2>/dev/null || true
        wait "$xvfb_run_pid" 2>/dev/null || true
    fi
    stop_own_xvfb
}

# The X server started for this run, known by its own screen folder.
own_xvfb_pids() {
    local cmdline args
    for cmdline in /proc/[0-9]*/cmdline; do
        { mapfile -d '' args <"$cmdline"; } 2>/dev/null || continue
        if [ "${args[0]:-}" = Xvfb ] && [[ " ${args[*]} " == *" -fbdir $work/fb "* ]]; then
            cmdline=${cmdline#/proc/}
            echo "${cmdline%/cmdline}"
        fi
    done
}

# xvfb-run stops its X server on the way out but does not wait for it, and
# leaves it running when it is killed itself.
stop_own_xvfb() {
    local pid deadline=$((SECONDS + 5))
    for pid in $(own_xvfb_pids); do
        kill -TERM "$pid" 2>/dev/null || true
    done
    while [ -n "$(own_xvfb_pids)" ] && [ "$SECONDS" -lt "$deadline" ]; do
        sleep 0.1
    done
    for pid in $(own_xvfb_pids); do
        kill -KILL "$pid" 2>/dev/null || true
    done
}

stop_app() {
    [ -n "$app_pid" ] || return 0
    if kill -0 "$app_pid" 2>/dev/null; then
        kill -TERM "$app_pid" 2>/dev/null || true
        local deadline=$((SECONDS + 2))
        while kill -0 "$app_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
            sleep 0.1
        done
        kill -KILL "$app_pid" 2>/dev/null || true
    fi
    wait "$app_pid" 2>/dev/null || true
    app_pid=
}

app_running() { kill -0 "$app_pid" 2>/dev/null; }

# The program's visible windows whose title matches $1.
visible_windows() {
    xdotool search --all --onlyvisible --pid "$app_pid" --name "$1" 2>/dev/null || true
}

# Sets X, Y, WIDTH and HEIGHT from the window's geometry.
read_geometry() {
    local key value
    X='' Y='' WIDTH='' HEIGHT=''
    while IFS='=' read -r key value; do
        case "$key" in
            X) X=$value ;;
            Y) Y=$value ;;
            WIDTH) WIDTH=$value ;;
            HEIGHT) HEIGHT=$value ;;
        esac
    done < <(xdotool getwindowgeometry --shell "$1")
    [ -n "$X" ] && [ -n "$Y" ] && [ -n "$WIDTH" ] && [ -n "$HEIGHT" ]
}
