#!/usr/bin/env bash
# Quorvane developer entry point.
#   ./dev.sh run    install what is missing, build, start the editor
#   ./dev.sh test   install what is missing, build, run the whole test suite
#   ./dev.sh bench  install what is missing, build, run the benchmarks
#   ./dev.sh fuzz [SECONDS]
#                   install clang, build the fuzz targets with libFuzzer and
#                   the sanitizers into build-fuzz/, run each for SECONDS (60)
#   ./dev.sh deps   only install what is missing
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")"
BUILD_DIR=${QV_BUILD_DIR:-build}

PACKAGES=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
    libzip-dev libsodium-dev libjpeg-dev zlib1g-dev libxcb1-dev
    fonts-liberation fontconfig
    xvfb xauth xdotool x11-utils jq openbox
    desktop-file-utils libxml2-utils shared-mime-info
    poppler-utils
    qt6-translations-l10n
)

# Only for ./dev.sh fuzz: clang with its libFuzzer and sanitizer runtimes.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
FUZZ_BUILD_DIR=${QV_FUZZ_BUILD_DIR:-build-fuzz}
FUZZ_TARGETS=(layout png manifest archive fragment recovery settings signature)
# Inputs may grow to the readers' own caps, and an input that costs more
# than a second or about a hundred megabytes above the run's own is a
# finding like a crash. The layout reader refuses a structure beyond 1 MiB
# and a fragment beyond 1 MiB; a picture or an archive may be larger, but
# their costly cases are small files.
declare -A FUZZ_MAX_LEN=([layout]=1200000 [png]=1048576 [manifest]=70000 [archive]=1048576
    [fragment]=1100000 [recovery]=262144 [settings]=65536 [signature]=65536)
FUZZ_LIMITS=(-timeout=1 -rss_limit_mb=700 -malloc_limit_mb=200)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build [target]: everything, or only the named target and what it needs.
build() {
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$BUILD_DIR" -j"$(nproc)" ${1:+--target "$1"}
}

# Builds the fuzz targets and runs each for $1 seconds on its corpus (kept in
# build-fuzz/fuzz-corpus between runs) and the seeds made afresh by code.
# A crash, a sanitizer report or a broken invariant leaves its input under
# build-fuzz/fuzz-findings/<target>/ and fails the command.
fuzz() {
    local seconds=$1 failed=()
    CXX=clang++ cmake -S . -B "$FUZZ_BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON >/dev/null
    cmake --build "$FUZZ_BUILD_DIR" --target fuzzers -j"$(nproc)"
    local seeds="$FUZZ_BUILD_DIR/fuzz-seeds"
    rm -rf "$seeds"
    "$FUZZ_BUILD_DIR/fuzz/fuzz_seeds" "$seeds"
    for target in "${FUZZ_TARGETS[@]}"; do
        local corpus="$FUZZ_BUILD_DIR/fuzz-corpus/$target" findings="$FUZZ_BUILD_DIR/fuzz-findings/$target"
        mkdir -p "$corpus" "$findings"
        echo "== fuzz_$target for $seconds s"
        mkdir -p "$seeds/$target"
        if ! "$FUZZ_BUILD_DIR/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
            -max_len="${FUZZ_MAX_LEN[$target]}" "${FUZZ_LIMITS[@]}" \
            -artifact_prefix="$findings/" "$corpus" "$seeds/$target"; then
            failed+=("$target")
        fi
    done
    if [ ${#failed[@]} -gt 0 ]; then
        echo "fuzzing found faults in: ${failed[*]} (inputs under $FUZZ_BUILD_DIR/fuzz-findings/)" >&2
        return 1
    fi
    echo "fuzzing found nothing in ${#FUZZ_TARGETS[@]} targets, $seconds s each"
}

have_display() {
    [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]
}

case "${1:-}" in
    deps)
        install_missing ;;
    run)
        # Said before anything is installed or built: without a display the
        # editor could not start anyway.
        if ! have_display; then
            echo "No display available (DISPLAY is not set): start Quorvane from a graphical session, or run: xvfb-run ./dev.sh run" >&2
            exit 1
        fi
        install_missing
        build quorvane
        exec "$BUILD_DIR/app/quorvane" ;;
    test)
        install_missing
        build
        cd "$BUILD_DIR"
        QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" ;;
    bench)
        install_missing
        build
        cmake --build "$BUILD_DIR" --target bench ;;
    fuzz)
        seconds=${2:-60}
        if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
            echo "usage: $0 fuzz [SECONDS]" >&2
            exit 2
        fi
        install_missing "${FUZZ_PACKAGES[@]}"
        fuzz "$seconds" ;;
    *)
        echo "usage: $0 run|test|bench|fuzz [SECONDS]|deps" >&2
        exit 2 ;;
esac
