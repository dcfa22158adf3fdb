# shellcheck shell=bash
# Shared by the recovery tests, sourced after ../support/xvfb-session.sh: a
# private home folder (the user's own settings and data are never read or
# written; the start help is off and the update check is pointed at a
# closed local port), starting the program in it, the restore question and
# the toolbar's brick button. Keeps home; recovery_dir is the folder of the
# recovery copies in it.

# The toolbar's first button (it adds a brick, "Br"): the tools row starts
# under the 61-pixel caption bar, 2 pixels in from the window's left edge,
# and its 65 x 65 buttons start at (0, 2) in it.
readonly BRICK_BUTTON_CENTRE_X=$((2 + 65 / 2))
readonly BRICK_BUTTON_CENTRE_Y=$((61 + 2 + 65 / 2))
# The program's data folder is named after its title; every window keeps its
# copy in its recovery folder, under a name of its own.
readonly RECOVERY_FOLDER=Quorvane/recovery
# A copy is written about a second after the last change.
readonly RECOVERY_TIMEOUT_S=10

home=
recovery_dir=

make_home() {
    home="$work/home"
    recovery_dir=$home/data/$RECOVERY_FOLDER
    mkdir -p "$home/config/Velmark" "$home/data" "$home/cache" "$home/runtime"
    chmod 700 "$home/runtime"
    {
        echo '[General]'
        echo 'ShowStartHelp=dword:00000001'
        echo "UpdateServer=$DEAD_SERVER"
        echo "ProbeUrl=$DEAD_SERVER"
    } >"$home/config/Velmark/Quorvane.conf"
}

# Starts the program $1 in the private home, its output going to $2; sets
# app_pid and app_log.
launch_in_home() {
    app_log=$2
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
        QT_QPA_PLATFORM=xcb "$1" >"$app_log" 2>&1 &
    app_pid=$!
}

# The restore question: a dialog titled with the program's title.
find_question() {
    local w
    for w in $(visible_windows "$MAIN_TITLE"); do
        case "$(window_type "$w")" in
            *_NET_WM_WINDOW_TYPE_DIALOG*) echo "$w"; return 0 ;;
        esac
    done
    return 1
}

# Waits for the restore question and answers it with the keys $1 (xdotool
# key names, separated by spaces); $2 names the answer for the log.
answer_question() {
    local keys=$1 answer=$2
    wait_for_window find_question "restore question"
    local question=$FOUND_WINDOW
    read_geometry "$question" || fail "cannot read the geometry of the restore question"
    log "[$scenario] restore question ${WIDTH}x${HEIGHT} at ($X, $Y)"
    [ "${WIDTH}x${HEIGHT}" != "$MAIN_SIZE" ] || fail "the restore question has the main window's size"
    # No window manager gives it the keyboard: the test does.
    timeout 5 xdotool windowfocus --sync "$question" || fail "cannot give the restore question the keyboard"
    log "[$scenario] answering \"$answer\" ($keys)"
    # shellcheck disable=SC2086 # one key name per word
    xdotool key --delay 100 $keys
    wait_until_gone find_question "restore question"
}

add_brick() {
    read_geometry "$1" || fail "cannot read the geometry of the main window"
    click_at $((X + BRICK_BUTTON_CENTRE_X)) $((Y + BRICK_BUTTON_CENTRE_Y))
}
