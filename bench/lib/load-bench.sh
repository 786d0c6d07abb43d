# What the load benchmarks (bench/loadstress, bench/loadgap) have in common. Sourced with
# `keldry` (the program) and `here` (the benchmark's folder) set; plain POSIX sh, under
# `set -eu`. Makes the scratch folder $work (removed on exit) with the benchmark's Base, the
# runtime's loading-screen hooks (Loading/Hooks.lua) and the demo's font (staged by the build
# beside the program) in it, with the Python module pngwriter (png(path, width, height, rows):
# rows of RGBA bytes, each led by a 0 filter byte) for the textures a benchmark makes, and
# enters the headless environment.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$here/Base" "$work/Base"
cp "$(dirname "$here")/lib/LoadingHooks.lua" "$work/Base/Loading/Hooks.lua"
cp -r "$(dirname "$keldry")/../demo/Game/Base/Fonts" "$work/Base/Fonts"
cat > "$work/pngwriter.py" <<'PY'
import struct, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
def png(path, w, h, rows):
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))
PY
export PYTHONPATH="$work"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null
export XDG_DOCUMENTS_DIR="$work/docs" XDG_RUNTIME_DIR="$work"
mkdir -p "$work/docs"
