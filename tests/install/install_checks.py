#!/usr/bin/env python3
"""Checks on an installed Vistral tree.

  install_checks.py headers PREFIX
      Every header under PREFIX/include/vistral compiles on its own with only that folder
      on the include path and includes nothing that is not installed (quoted includes must
      be installed headers, angle includes standard headers or GL's).
  install_checks.py hooks PREFIX
      No installed header declares a test hook (known names and comment markers).
  install_checks.py symbols PREFIX [STATIC_LIBRARY...]
      The dynamic symbols each shared library defines are names its installed headers
      declare (the capture also defines the GL entry points of <GL/gl.h> and <GL/glu.h>):
      nothing private and no copies of standard library templates. With the static
      libraries of the same sources, also the other way: every function and variable a
      static library defines under a declared name is exported by its shared twin.
"""
import os
import re
import subprocess
import sys
import tempfile

# Names and comment markers of the test-only hooks, which must not reach an installed header.
TEST_HOOK_NAMES = [
    "win32test",          # the platform's input injection and native views (win32/Testing.h)
    "OpenFileCount",      # open-file counter of the kernel services
    "GdiObjectCount",     # live GDI object counter
    "PlantsRandomReset",  # puts the generator's stream back to start-up
    "TGAAllocate",        # the TGA reader's replaceable allocator
    "TGARelease",
    "TGABlocksInUse",
    "CaptureReset",       # forgets the capture's whole state
]
TEST_HOOK_MARKERS = re.compile(
    r"FOR TESTS|\bfor tests\b|\(for tests\)|for leak checks|\bTests replace\b|\btest hooks?\b",
    re.IGNORECASE)

# Angle includes an installed header may use: the C++ standard library and GL.
ALLOWED_SYSTEM_INCLUDE = re.compile(r"^(?:[a-z_]+|GL/glu?\.h)$")

IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.DOTALL)

# Symbols every shared object defines.
LINKER_SYMBOLS = {"_init", "_fini", "_edata", "_end", "__bss_start"}
SPECIAL_PREFIXES = ("typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for ",
                    "guard variable for ", "construction vtable for ",
                    "template parameter object for ")


def installed_headers(include_root):
    for folder, _, files in os.walk(include_root):
        for name in sorted(files):
            if name.endswith(".h"):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, include_root), path


def check_hooks(prefix):
    include_root = os.path.join(prefix, "include", "vistral")
    headers = dict(installed_headers(include_root))
    if not headers:
        return [f"no headers under {include_root}"]
    faults = []
    for rel, path in sorted(headers.items()):
        for number, line in enumerate(open(path, encoding="latin-1").read().splitlines(), 1):
            hooks = [n for n in TEST_HOOK_NAMES if re.search(rf"\b{n}\b", line)]
            if hooks or TEST_HOOK_MARKERS.search(line):
                faults.append(f"{rel}:{number}: test hook: {line.strip()}")
    print(f"{len(headers)} installed headers searched for test hooks")
    return faults


def check_headers(prefix):
    include_root = os.path.join(prefix, "include", "vistral")
    headers = dict(installed_headers(include_root))
    if not headers:
        return [f"no headers under {include_root}"]
    faults = []
    cxx = os.environ.get("CXX", "c++")
    with tempfile.TemporaryDirectory() as work:
        for rel, path in sorted(headers.items()):
            text = open(path, encoding="latin-1").read()
            for number, line in enumerate(text.splitlines(), 1):
                m = re.match(r'\s*#\s*include\s*([<"])([^>"]+)[>"]', line)
                if m:
                    kind, target = m.groups()
                    if kind == '"' and target not in headers:
                        faults.append(f"{rel}:{number}: includes \"{target}\", which is not installed")
                    if kind == "<" and not ALLOWED_SYSTEM_INCLUDE.match(target):
                        faults.append(f"{rel}:{number}: includes <{target}>, not a standard or GL header")
            source = os.path.join(work, "check.cpp")
            with open(source, "w") as out:
                out.write(f'#include "{rel}"\n')
            result = subprocess.run(
                [cxx, "-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Werror",
                 "-I", include_root, source], capture_output=True, text=True)
            if result.returncode != 0:
                faults.append(f"{rel}: does not compile on its own:\n{result.stderr.strip()}")
    print(f"{len(headers)} installed headers checked")
    return faults


def header_identifiers(include_root):
    names = set()
    for _, path in installed_headers(include_root):
        names.update(IDENTIFIER.findall(COMMENT.sub(" ", open(path, encoding="latin-1").read())))
    return names


def gl_identifiers():
    names = set()
    for header in ("/usr/include/GL/gl.h", "/usr/include/GL/glu.h"):
        if os.path.exists(header):
            names.update(n for n in IDENTIFIER.findall(open(header, encoding="latin-1").read())
                         if re.match(r"glu?[A-Z]", n))
    return names


def strip_templates(name):
    """Drops template argument lists: a::B<int, c<d>>::e -> a::B::e."""
    out, depth = [], 0
    for ch in name:
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        elif depth == 0:
            out.append(ch)
    return "".join(out)


def symbol_components(demangled):
    name = demangled
    for prefix in SPECIAL_PREFIXES:
        if name.startswith(prefix):
            name = name[len(prefix):]
            break
    name = re.sub(r"@.*$", "", name)
    name = re.sub(r"\[abi:[^\]]*\]", "", name)
    name = re.sub(r"\{.*\}$", "", name)  # a template parameter object's value
    if "(" in name and not name.startswith("operator"):
        # The parameter list starts at the first parenthesis outside template arguments.
        depth = 0
        for i, ch in enumerate(name):
            if ch == "<":
                depth += 1
            elif ch == ">":
                depth -= 1
            elif ch == "(" and depth == 0 and not name[:i].endswith("operator"):
                name = name[:i]
                break
    return [c for c in strip_templates(name).split("::") if c]


def defined_symbols(library, dynamic):
    """Demangled names of the functions and variables LIBRARY defines, with their nm types."""
    command = ["nm", "-C", "--defined-only"] + (["-D"] if dynamic else ["-g"]) + [library]
    symbols = {}
    for line in subprocess.run(command, check=True, capture_output=True, text=True).stdout.splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[2] not in LINKER_SYMBOLS:
            symbols[parts[2]] = parts[1]
    return symbols


def is_declared(demangled, allowed):
    components = symbol_components(demangled)
    return bool(components) and components[0] not in ("std", "__gnu_cxx") and all(
        c.startswith("operator") or c in allowed for c in components)


def check_symbols(prefix, *static_libraries):
    libdir = next((os.path.join(prefix, d) for d in ("lib", "lib64")
                   if os.path.isdir(os.path.join(prefix, d))), None)
    libraries = sorted(
        os.path.join(folder, f) for folder, _, files in os.walk(libdir) for f in files
        if re.match(r"libvistral.*\.so\.\d+\.\d+\.\d+$", f))
    if len(libraries) != 4:
        return [f"expected 4 shared libraries under {libdir}, found {libraries}"]
    declared = header_identifiers(os.path.join(prefix, "include", "vistral"))
    gl_names = gl_identifiers()
    faults = []
    twins = {os.path.basename(s).split(".")[0]: s for s in static_libraries}
    for library in libraries:
        name = os.path.basename(library)
        exported = defined_symbols(library, dynamic=True)
        allowed = declared | (gl_names if "capture" in name else set())
        for symbol in exported:
            if not is_declared(symbol, allowed):
                faults.append(f"{name}: exports {symbol!r}, which no installed header declares")
        print(f"{name}: {len(exported)} exported symbols")
        if not exported:
            faults.append(f"{name}: exports nothing")
        twin = twins.pop(name.split(".")[0], None)
        if twin is None:
            continue
        # Strong definitions only: inline functions (weak) are compiled into each client.
        public = [symbol for symbol, kind in defined_symbols(twin, dynamic=False).items()
                  if kind in "TDBR" and is_declared(symbol, allowed)]
        for symbol in public:
            if symbol not in exported:
                faults.append(f"{name}: does not export {symbol!r}, which {os.path.basename(twin)} "
                              "defines and an installed header declares")
        print(f"{name}: {len(public)} public definitions of {os.path.basename(twin)} checked")
    if twins:
        faults.append(f"static libraries without a shared twin: {sorted(twins)}")
    return faults


def main():
    checks = {"headers": check_headers, "hooks": check_hooks, "symbols": check_symbols}
    if len(sys.argv) < 3 or sys.argv[1] not in checks or (sys.argv[1] != "symbols" and len(sys.argv) != 3):
        print(__doc__, file=sys.stderr)
        return 2
    faults = checks[sys.argv[1]](*sys.argv[2:])
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
