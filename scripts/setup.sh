#!/usr/bin/env bash
# Sets up a Debian 12 machine for Orbalin and builds it.
#   scripts/setup.sh run    install what is missing, build, start the program
#   scripts/setup.sh test   install what is missing, build, run every test (plus a sanitizer build and run)
set -euo pipefail

mode=${1:-run}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 4)

packages=(cmake ninja-build g++ qtbase5-dev qttools5-dev qttranslations5-l10n libimage-exiftool-perl
          fonts-freefont-ttf xvfb xauth libx11-dev libxtst-dev clang-format)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=()
        [ "$(id -u)" -eq 0 ] || sudo=(sudo)
        "${sudo[@]}" apt-get update
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

build() { # build-dir, extra cmake arguments...
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
}

run_tests() { # build-dir; each test carries its own time limit (tests/CMakeLists.txt)
    ctest --test-dir "$1" --output-on-failure -j "$jobs"
}

install_missing
case "$mode" in
run)
    build "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "No display: starting the program under Xvfb."
        exec xvfb-run -a "$root/build/bin/orbalin"
    fi
    exec "$root/build/bin/orbalin"
    ;;
test)
    bash "$root/scripts/check_format.sh"
    build "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBALIN_WERROR=ON
    run_tests "$root/build"
    # Once more under AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer. The suppressions name the
    # objects that live until the process ends on purpose.
    build "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DORBALIN_SANITIZE=ON -DORBALIN_BUILD_BENCH=OFF \
        -DORBALIN_WERROR=ON
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions="$root/tests/lsan.supp":print_suppressions=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_tests "$root/build-sanitize"
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
