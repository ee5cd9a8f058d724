# Shared by scripts/test and scripts/run: the packages the builds and the end-to-end harness need, and
# the builds. Source it; it sets REPO and defines functions only.

REPO="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

PACKAGES=(cmake g++ googletest libgtest-dev libgmock-dev libbenchmark-dev g++-mingw-w64-x86-64 g++-mingw-w64-i686
          mingw-w64
          wine wine64 xvfb imagemagick python3 clang-14 libclang-rt-14-dev
          qt6-base-dev qt6-base-private-dev libwayland-dev libxcb1-dev qt6-serialport-dev qt6-qpa-plugins
          qt6-wayland weston qt6-charts-dev fonts-dejavu-core
          pkg-config dpkg-dev help2man lintian desktop-file-utils zip unzip locales xdotool openbox)
BUILD_TIMEOUT=1800
APT_TIMEOUT=1800

# Installs whichever of PACKAGES is missing, as root or through sudo; quick when all are present.
ensure_packages() {
    local missing=() pkg
    for pkg in "${PACKAGES[@]}"; do
        dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}"
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo -n)
    export DEBIAN_FRONTEND=noninteractive
    timeout "$APT_TIMEOUT" "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=900 update </dev/null &&
        timeout "$APT_TIMEOUT" "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y "${missing[@]}" </dev/null
}

# The locale of a German desktop, which writes a decimal comma: the unit and Qt checks also run under it.
COMMA_LOCALE=de_DE.UTF-8

# Generates COMMA_LOCALE (from the package locales) where the system lacks it; says so and fails where it
# cannot, and the checks that need it then report themselves skipped.
ensure_comma_locale() {
    locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8' && return 0
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo -n)
    echo "generating the locale $COMMA_LOCALE"
    "${as_root[@]}" localedef -i de_DE -f UTF-8 "$COMMA_LOCALE" </dev/null && return 0
    echo "CANNOT generate the locale $COMMA_LOCALE (needs root and the package locales):" \
        "the comma-locale checks are skipped" >&2
    return 1
}

# configure_and_build <build dir> <target or ""> [cmake options...]
# A unity build (eight sources compiled as one) takes about a third less processor time: the test command makes
# seven builds, most of them on two processors beside the end-to-end suite.
configure_and_build() {
    local dir="$1" target="$2"
    shift 2
    timeout "$BUILD_TIMEOUT" cmake -S "$REPO" -B "$REPO/$dir" -DCMAKE_UNITY_BUILD=ON "$@" </dev/null &&
        timeout "$BUILD_TIMEOUT" cmake --build "$REPO/$dir" -j "$(nproc)" ${target:+--target $target} </dev/null
}

build_native() { configure_and_build build/native "${1:-}" -DCMAKE_BUILD_TYPE=Debug; }
build_asan() { configure_and_build build/asan "${1:-}" -DCMAKE_BUILD_TYPE=Debug -DECU_SANITIZE=ON; }
# The unit tests, the line's hand-over among them, under ThreadSanitizer (with clang).
build_tsan() {
    configure_and_build build/tsan "${1:-}" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug \
        -DECU_THREAD_SANITIZE=ON
}
# build_win64 [target [cmake options...]]
build_win64() {
    configure_and_build build/win64 "${1:-}" -DCMAKE_TOOLCHAIN_FILE="$REPO/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release "${@:2}"
}
# The libFuzzer targets, with clang under ASan and UBSan.
build_fuzz() {
    configure_and_build build/fuzz "${1:-}" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DECU_FUZZ=ON
}
# What the benchmarks of the whole program run: ecu-sim and the floor loop, the Windows program, its driver and
# the bare window, and the native program, optimised as the Windows one is.
build_bench_subjects() {
    build_native ecu-sim && build_native floor-loop && build_win64 &&
        configure_and_build build/release ecu-monitor -DCMAKE_BUILD_TYPE=Release
}
# What the Debian package holds, built with Debian's compiler and linker flags (hardening among them) instead
# of a build type.
build_deb() {
    local -x DEB_BUILD_MAINT_OPTIONS=hardening=+all
    configure_and_build build/deb ecu-package-files -DCMAKE_BUILD_TYPE=None \
        -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
}
# The same programs for 32-bit Windows machines; built, not run by the end-to-end suite.
build_win32() {
    configure_and_build build/win32 "ecu-monitor ecu-log-view" -DCMAKE_TOOLCHAIN_FILE="$REPO/cmake/mingw-w64-i686.cmake" \
        -DCMAKE_BUILD_TYPE=Release
}
