#!/usr/bin/env bash
# The installed package from a client's side. Each case installs a build into a staging
# folder of its own and works from copies of the examples, so nothing can reach the
# source tree or the build tree but through the staging folder.
#
#   install_test.sh cmake   SOURCE BUILD   examples through find_package(Vistral)
#   install_test.sh pkgconfig SOURCE BUILD examples through pkg-config and a plain compiler line
#   install_test.sh headers SOURCE BUILD   each installed header on its own, nothing uninstalled included
#   install_test.sh hooks   SOURCE BUILD   no installed header declares a test hook
#   install_test.sh shared  SOURCE BUILD   a shared build (in BUILD/tests/install/shared):
#                                           both example roads, and only the public API exported
#   install_test.sh deb     SOURCE BUILD   cpack -G DEB: contents under /usr, dependencies,
#                                           install into a private dpkg root and clean removal
set -euo pipefail

mode=$1
source_dir=$(cd "$2" && pwd)
build_dir=$(cd "$3" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Installs BUILD into PREFIX.
stage() {
    cmake --install "$1" --prefix "$2" >"$work/install.log" || {
        cat "$work/install.log" >&2
        fail "cmake --install $1"
    }
}

# The examples, copied where nothing points back to the source tree.
copy_examples() {
    mkdir -p "$work/examples"
    cp -r "$source_dir/examples/tree_window" "$source_dir/examples/tree_glb" "$work/examples/"
}

# Fails when a generated build file of an example names the source or build tree.
check_no_tree_paths() {
    local folder=$1
    if grep -rIl --exclude-dir=CMakeFiles -e "$source_dir" -e "$build_dir" "$folder" >/dev/null 2>&1; then
        grep -rIn --exclude-dir=CMakeFiles -e "$source_dir" -e "$build_dir" "$folder" | head -5 >&2
        fail "the example build in $folder reaches into the source or build tree"
    fi
}

# Runs the window example for a few frames under SDL's offscreen driver, then the glb
# example, and reads its file back with assimp.
run_examples() {
    local window=$1 glb=$2
    local frames=5
    local out
    out=$(cd "$work" && SDL_VIDEODRIVER=offscreen "$window" "$frames") || fail "tree_window exited with $?"
    echo "tree_window: $out"
    [[ $out == "$frames frames, tree list "[1-9]* ]] || fail "tree_window drew no tree: $out"

    (cd "$work" && "$glb" tree.glb) || fail "tree_glb exited with $?"
    local info
    info=$(assimp info "$work/tree.glb" 2>&1) || {
        echo "$info" | grep -v ' %$' >&2
        fail "assimp cannot read tree.glb"
    }
    local meshes faces
    meshes=$(echo "$info" | awk '/^Meshes:/ {print $2; exit}')
    faces=$(echo "$info" | awk '/^Faces:/ {print $2; exit}')
    echo "assimp: $meshes meshes, $faces faces"
    [ "${meshes:-0}" -eq 2 ] || fail "tree.glb should hold bark and leaves, assimp found ${meshes:-no} meshes"
    [ "${faces:-0}" -gt 1000 ] || fail "tree.glb has ${faces:-no} faces"
    rm -f "$work/tree.glb"
}

# The installed tree_export writes a small tree that assimp reads, from a folder of its own.
run_installed_export() {
    local prefix=$1
    mkdir -p "$work/export"
    (cd "$work/export" && "$prefix/bin/tree_export" tree --preset 4 --levels 2 export.glb >/dev/null) ||
        fail "the installed tree_export exited with $?"
    assimp info "$work/export/export.glb" >/dev/null 2>&1 || fail "assimp cannot read tree_export's file"
    echo "installed tree_export: $(stat -c %s "$work/export/export.glb") bytes read by assimp"
    rm -rf "$work/export"
}

# Both examples through find_package with PREFIX as the only place to look.
examples_cmake() {
    local prefix=$1 tag=$2
    copy_examples
    local example
    for example in tree_window tree_glb; do
        local bin="$work/build-$tag/$example"
        cmake -S "$work/examples/$example" -B "$bin" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" \
            -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
            -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF >"$work/configure.log" 2>&1 || {
            cat "$work/configure.log" >&2
            fail "configuring $example against $prefix"
        }
        cmake --build "$bin" >"$work/build.log" 2>&1 || {
            cat "$work/build.log" >&2
            fail "building $example against $prefix"
        }
        grep -q "Vistral_DIR:PATH=$prefix/" "$bin/CMakeCache.txt" || fail "$example found Vistral outside $prefix"
        check_no_tree_paths "$bin"
    done
    run_examples "$work/build-$tag/tree_window/tree_window" "$work/build-$tag/tree_glb/tree_glb"
}

# Both examples with a plain compiler line from pkg-config.
examples_pkgconfig() {
    local prefix=$1
    copy_examples
    local libdir
    libdir=$(dirname "$(find "$prefix" -name vistral.pc -path '*/pkgconfig/*' | head -1)")
    [ -d "$libdir" ] || fail "no vistral.pc under $prefix"
    export PKG_CONFIG_PATH="$libdir"
    local version
    version=$(pkg-config --modversion vistral)
    [ "$version" = "1.0.0" ] || fail "pkg-config gives version $version"
    local module
    for module in vistral-platform vistral vistral-plants vistral-capture; do
        pkg-config --validate "$module" || fail "$module.pc is not valid"
    done
    local cxx=${CXX:-c++}
    # shellcheck disable=SC2046
    $cxx -std=c++20 -Wall -Wextra -Werror -o "$work/tree_window" "$work/examples/tree_window/main.cpp" \
        $(pkg-config --cflags --libs vistral-plants) || fail "compiling tree_window with pkg-config"
    # shellcheck disable=SC2046
    $cxx -std=c++20 -Wall -Wextra -Werror -o "$work/tree_glb" "$work/examples/tree_glb/main.cpp" \
        $(pkg-config --cflags --libs vistral-capture vistral-plants) || fail "compiling tree_glb with pkg-config"
    run_examples "$work/tree_window" "$work/tree_glb"
}

case $mode in
cmake)
    stage "$build_dir" "$work/prefix"
    examples_cmake "$work/prefix" static
    run_installed_export "$work/prefix"
    # The programs the build made are installed, the studio when it was built.
    for program in tree_demo tree_export tree_studio; do
        if [ -n "$(find "$build_dir" -path "$build_dir/tests" -prune -o -type f -name "$program" -perm -u+x -print -quit)" ]; then
            [ -x "$work/prefix/bin/$program" ] || fail "$program was built but not installed"
        fi
    done
    # The version file: any 1.x request is met, another major version is not.
    for request in "1.0:found" "1:found" "0.9:refused" "2.0:refused"; do
        version=${request%%:*}
        mkdir -p "$work/version-$version"
        printf 'cmake_minimum_required(VERSION 3.20)\nproject(v LANGUAGES CXX)\nfind_package(Vistral %s REQUIRED)\n' \
            "$version" >"$work/version-$version/CMakeLists.txt"
        if cmake -S "$work/version-$version" -B "$work/version-$version/build" \
            -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null 2>&1; then
            outcome=found
        else
            outcome=refused
        fi
        [ "$outcome" = "${request#*:}" ] || fail "find_package(Vistral $version) was $outcome"
    done
    echo "find_package versions: 1.0 and 1 found, 0.9 and 2.0 refused"
    ;;
pkgconfig)
    stage "$build_dir" "$work/prefix"
    examples_pkgconfig "$work/prefix"
    ;;
headers | hooks)
    stage "$build_dir" "$work/prefix"
    python3 "$here/install_checks.py" "$mode" "$work/prefix"
    ;;
shared)
    shared="$build_dir/tests/install/shared"
    generator=$(awk -F= '/^CMAKE_GENERATOR:INTERNAL=/ {print $2}' "$build_dir/CMakeCache.txt")
    cmake -S "$source_dir" -B "$shared" -G "$generator" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DBUILD_SHARED_LIBS=ON -DVISTRAL_TESTS=OFF -DVISTRAL_BENCH=OFF >"$work/configure.log" 2>&1 || {
        cat "$work/configure.log" >&2
        fail "configuring the shared build"
    }
    cmake --build "$shared" -j "$(nproc)" >"$work/build.log" 2>&1 || {
        tail -50 "$work/build.log" >&2
        fail "building the shared build"
    }
    stage "$shared" "$work/prefix"
    # The static libraries of the main build are the same sources: every public
    # definition in them must be exported by the shared twin.
    mapfile -t static_libraries < <(find "$build_dir" -maxdepth 2 -name 'libvistral*.a')
    python3 "$here/install_checks.py" symbols "$work/prefix" "${static_libraries[@]}"
    for program in tree_demo tree_export; do
        missing=$(ldd "$work/prefix/bin/$program" | grep 'not found' || true)
        [ -z "$missing" ] || fail "the installed $program does not find: $missing"
    done
    run_installed_export "$work/prefix"
    examples_cmake "$work/prefix" shared
    readelf -d "$work/build-shared/tree_window/tree_window" | grep -q 'NEEDED.*libvistral_plants\.so' ||
        fail "tree_window is not linked to the shared libvistral_plants"
    # A plain compiler line gets no run path: the loader is told where the libraries are.
    LD_LIBRARY_PATH="$(dirname "$(find "$work/prefix" -name libvistral.so | head -1)")" \
        examples_pkgconfig "$work/prefix"
    ;;
deb)
    cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1 || {
        cat "$work/cpack.log" >&2
        fail "cpack -G DEB"
    }
    deb=$(find "$work/cpack" -maxdepth 1 -name '*.deb' | head -1)
    [ -f "$deb" ] || fail "cpack made no .deb"
    echo "package: $(basename "$deb")"
    contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
    for expected in ./usr/bin/tree_demo ./usr/bin/tree_export ./usr/include/vistral/Vistral.h ./usr/include/vistral/Win32.h \
        ./usr/include/vistral/Tavrel_SimplePlants_Ext1.h ./usr/include/vistral/vistral/Capture.h \
        ./usr/lib/libvistral.a ./usr/lib/cmake/Vistral/VistralConfig.cmake \
        ./usr/lib/cmake/Vistral/VistralConfigVersion.cmake ./usr/lib/pkgconfig/vistral-plants.pc \
        ./usr/share/vistral/assets/acacia.tga; do
        echo "$contents" | grep -qx "$expected" || fail "the package lacks $expected"
    done
    if echo "$contents" | grep -v '^\./usr/' | grep -qv '^\./$'; then
        fail "the package installs outside /usr: $(echo "$contents" | grep -v '^\./usr/' | head -3)"
    fi
    echo "$contents" | grep -q 'Testing\.h' && fail "the package installs win32/Testing.h"
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "depends: $depends"
    for package in libsdl2-dev libsdl2-ttf-dev libgl-dev libglu1-mesa-dev libsdl2-2.0-0 libc6; do
        [[ ", $depends," == *", $package"[\ ,]* ]] || fail "the package does not depend on $package"
    done
    # Install and remove in a dpkg root of its own: every file goes, nothing is left over.
    root="$work/root"
    mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
    : >"$root/var/lib/dpkg/status"
    dpkg_root=(dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless --log=/dev/null)
    "${dpkg_root[@]}" -i "$deb" >"$work/dpkg.log" 2>&1 || {
        cat "$work/dpkg.log" >&2
        fail "dpkg -i"
    }
    [ -x "$root/usr/bin/tree_demo" ] || fail "dpkg -i installed no /usr/bin/tree_demo"
    name=$(dpkg-deb -f "$deb" Package)
    "${dpkg_root[@]}" --purge "$name" >"$work/dpkg.log" 2>&1 || {
        cat "$work/dpkg.log" >&2
        fail "dpkg --purge"
    }
    left=$(find "$root" -mindepth 1 -not -path "$root/var" -not -path "$root/var/lib" \
        -not -path "$root/var/lib/dpkg" -not -path "$root/var/lib/dpkg/*" -print)
    [ -z "$left" ] || fail "left after removal: $(echo "$left" | head -5)"
    echo "installed and removed cleanly"
    ;;
*)
    fail "unknown case $mode"
    ;;
esac
echo "PASS: $mode"
