#!/usr/bin/env bash
# Starts the built program in a real X server (Xvfb), waits for its main
# window, checks the window's size and closes it with a real pointer click on
# its close caption button; the program must then exit with status 0.
#
# Two runs, each with settings of its own in a fresh folder (the user's own
# settings are never read or written, and the update check is pointed at a
# closed local port so that it fails at once):
#   main-window  the start help is switched off in the settings;
#   start-help   first start: the start help comes up over the main window
#                and is closed through its own close button first.
#
# usage: run-smoke.sh <quorvane executable> [folder for failure screenshots]
set -euo pipefail

readonly HELP_TITLE='^ Little help'
readonly HELP_SIZE=400x521
# The start help's own close button: (136, 468), 145 x 41.
readonly HELP_CLOSE_CENTRE_X=$((136 + 145 / 2))
readonly HELP_CLOSE_CENTRE_Y=$((468 + 41 / 2))

readonly TEST_NAME=smoke
readonly EXTRA_TOOLS=
log() { printf 'smoke: %s\n' "$*" >&2; }
# shellcheck source=../support/xvfb-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb-session.sh"

run_inside() {
    local app=$1
    scenario='main-window'
    start_app "$app" 1
    close_main_window
    expect_clean_exit

    scenario='start-help'
    start_app "$app" 0
    close_start_help
    close_main_window
    expect_clean_exit
    log "passed"
}

# $2: 1 writes the stored flag that switches the start help off.
start_app() {
    local app=$1 help_off=$2
    local home="$work/$scenario"
    mkdir -p "$home/config/Velmark" "$home/runtime"
    chmod 700 "$home/runtime"
    {
        echo '[General]'
        [ "$help_off" = 1 ] && echo 'ShowStartHelp=dword:00000001'
        echo "UpdateServer=$DEAD_SERVER"
        echo "ProbeUrl=$DEAD_SERVER"
    } >"$home/config/Velmark/Quorvane.conf"

    log "[$scenario] starting $app"
    app_log="$home/app.log"
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
        QT_QPA_PLATFORM=xcb "$app" >"$app_log" 2>&1 &
    app_pid=$!
}

find_help_window() {
    local w
    for w in $(visible_windows "$HELP_TITLE"); do
        echo "$w"
        return 0
    done
    return 1
}

close_start_help() {
    wait_for_window find_help_window "start help window"
    expect_size "$FOUND_WINDOW" "$HELP_SIZE" "start help window"
    click_at $((X + HELP_CLOSE_CENTRE_X)) $((Y + HELP_CLOSE_CENTRE_Y))
    wait_until_gone find_help_window "start help window"
    # Closing the start help must not end the program.
    sleep 0.5
    app_running || fail "the program ended with its start help"
}

xvfb_test_main "$@"
