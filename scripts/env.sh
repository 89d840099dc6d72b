# Shared settings of the build scripts (sourced).
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VELKO_BUILD_DIR:-$ROOT/build}"
# VELKO_JOBS limits the parallelism on a shared machine.
JOBS="${VELKO_JOBS:-$(nproc 2>/dev/null || echo 2)}"
# A fresh clone in another folder reuses the cache of earlier builds.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"

# velko_build [target...]: configures once and builds the targets (all without).
velko_build() {
  "$ROOT/scripts/deps"
  if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  # VELKO_JOBS is read again here, so `VELKO_JOBS=3 velko_build` works after env.sh was sourced.
  cmake --build "$BUILD" -j "${VELKO_JOBS:-$JOBS}" "${targets[@]}"
}
