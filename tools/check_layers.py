#!/usr/bin/env python3
"""Fails on an include that goes back up the layering of src/, on a game folder that
reaches the operating system (threads, the network, SDL) instead of going through
platform/, and on a process-wide value that is not enrolled in the one reset
(platform/ProcessState.h).

Usage: tools/check_layers.py [SRC_DIR]
"""
import pathlib
import re
import sys

# Lower layers first; a folder may include its own layer and the ones below it.
# level and shooting are one library (play) but two layers: the launcher calls the level
# driver, items and hints directly, and level reaches the launcher only through
# level/LauncherRequests.h.
LAYERS = {
    "platform": 0,
    "core": 1,
    "meta": 2,
    "services": 3,
    "chain": 4,
    "level": 5,
    "shooting": 6,
    "bosses": 7,
    "editor": 8,
    "app": 9,
}

# Process-wide values that are not game state, with why they need no reset.
NOT_GAME_STATE = {
    ("platform/Engine.cpp", "current"): "set and put back by each Engine's constructor and destructor",
    ("platform/Crypto.cpp", "ctx"): "a reusable hashing context, emptied before each use",
    ("platform/ProcessState.cpp", "resets"): "the reset list itself",
    ("platform/Pictures.cpp", "library"): "painters the game folders add at start-up, like component types, "
                                          "and the numbers given to picture names",
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"(\w+)/')
# Headers only platform/ may include: threads and their locks, the network, SDL, the OS.
SYSTEM = re.compile(r"^\s*#\s*include\s+<(thread|mutex|shared_mutex|condition_variable|future|atomic|stop_token|"
                    r"semaphore|latch|barrier|curl/[^>]*|SDL[^>]*|sys/[^>]*|unistd\.h|pthread\.h|netinet/[^>]*|"
                    r"arpa/[^>]*|netdb\.h|fcntl\.h|dlfcn\.h|signal\.h|csignal)>")
# A static data member declared in a class: `static [inline] Type name [= ...];`
STATIC_MEMBER = re.compile(
    r"^\s+static\s+(?:inline\s+)?(?!constexpr\b|const\b|void\b|thread_local\b)"
    r"[\w:<>,*& ]+?[\s*&](\w+)\s*(?:=[^;(]*|\{[^;]*\})?;")
# A function-local or namespace-scope static or thread_local that is not constant.
LOCAL_STATIC = re.compile(r"^\s*(?:static\s+)?(?:thread_local\s+)?(?:static\s+)?"
                          r"(?:static|thread_local)\s+(?!constexpr\b|const\b)[\w:<>,*& ]+?[\s*&](\w+)\s*[=({;]")
CLASS = re.compile(r"^(?:class|struct)\s+(\w+)\b[^;]*$")
# A namespace-scope variable that is not constant (the code does not indent namespaces).
GLOBAL = re.compile(r"^(?!(?:const|constexpr|using|typedef|return|extern|class|struct|enum|namespace|template|"
                    r"friend|static_assert|inline\s+const|inline\s+constexpr)\b)"
                    r"(?:inline\s+)?[A-Za-z_][\w:<>,*& ]*?[\s*&]([A-Za-z_]\w*)\s*(?:=[^;(]*|\{[^;]*\})?;$")


def layer_of(path, src):
    return path.relative_to(src).parts[0]


def check_includes(src, errors):
    for f in sorted(src.rglob("*")):
        if f.suffix not in (".h", ".cpp"):
            continue
        own = layer_of(f, src)
        if own not in LAYERS:
            errors.append(f"{f}: folder {own} has no place in the layering (tools/check_layers.py)")
            continue
        for n, line in enumerate(f.read_text().splitlines(), 1):
            s = SYSTEM.match(line)
            if s and own != "platform":
                errors.append(f"{f}:{n}: {own}/ includes <{s.group(1)}>; only platform/ touches the operating system")
            m = INCLUDE.match(line)
            if not m or m.group(1) not in LAYERS:
                continue
            if LAYERS[m.group(1)] > LAYERS[own]:
                errors.append(f"{f}:{n}: {own}/ includes {m.group(1)}/, a layer above it")


def enrolments(src):
    """The text of every ProcessState::Keep(...) or Enrol(...) call, up to its semicolon."""
    out = []
    for f in src.rglob("*.cpp"):
        text = f.read_text()
        for m in re.finditer(r"ProcessState::(?:Keep|Enrol)\(", text):
            out.append(text[m.start(): text.find(";", m.end()) + 1])
    return "\n".join(out)


def check_statics(src, errors):
    enrolled = enrolments(src)
    for f in sorted(src.rglob("*")):
        if f.suffix not in (".h", ".cpp") or f.name == "ProcessState.h":
            continue
        rel = f.relative_to(src).as_posix()
        cls = None
        for n, line in enumerate(f.read_text().splitlines(), 1):
            c = CLASS.match(line)
            if c:
                cls = c.group(1)
            if re.search(r"\bstatic\b.*?\b\w+\s*\(", line.split("=")[0]) and "thread_local" not in line:
                continue  # a function, or a value built by a constructor call (not used here)
            m = STATIC_MEMBER.match(line) if f.suffix == ".h" else None
            if m:
                name = m.group(1)
                if name == "instance":
                    errors.append(f"{f}:{n}: {cls}::instance by hand; derive from platform::Singleton")
                elif not re.search(rf"\b{cls}::{name}\b", enrolled):
                    errors.append(f"{f}:{n}: {cls}::{name} is process-wide but no ProcessState::Keep "
                                  f"or Enrol names it")
                continue
            m = GLOBAL.match(line)
            if m and "(" not in line and (rel, m.group(1)) not in NOT_GAME_STATE:
                errors.append(f"{f}:{n}: {m.group(1)} is a process-wide variable; make it a static member "
                              f"and enrol it")
                continue
            m = LOCAL_STATIC.match(line)
            if m and (rel, m.group(1)) not in NOT_GAME_STATE:
                errors.append(f"{f}:{n}: {m.group(1)} is process-wide and cannot be reset; "
                              f"make it a static member and enrol it")


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    errors = []
    check_includes(src, errors)
    check_statics(src, errors)
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} problem(s)")
        return 1
    print("layers and process-wide values: fine")
    return 0


if __name__ == "__main__":
    sys.exit(main())
