# Sourced by the build scripts: makes sure the Debian packages a task needs are present.
# As root it installs what is missing with apt-get; otherwise it prints the apt-get
# line to run and stops.

BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config
    libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core
    libgl-dev libglu1-mesa-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
    libmeshoptimizer-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev clang clang-format libclang-rt-14-dev
    xvfb xauth xdotool x11-utils x11-apps xfonts-base imagemagick)
# tree_export: glTF through tinygltf (which uses nlohmann-json and stb), CLI11, and zlib
# for its PNG images.
BUILD_PACKAGES+=(libtinygltf-dev nlohmann-json3-dev libstb-dev libcli11-dev zlib1g-dev)
# Its tests: assimp as a second reader, script(1) for a terminal.
TEST_PACKAGES+=(assimp-utils bsdutils)
# The install tests: cpack's Debian package and its dependencies, the header and symbol
# checks (assimp, above, reads the glb example back).
TEST_PACKAGES+=(dpkg-dev binutils python3)

ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages. Install them with:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}
