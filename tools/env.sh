# Shared build settings for the run and test scripts (sourced, not run).
ORVO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_SLOPPINESS=time_macros      # juce_core uses __DATE__ / __TIME__
export CCACHE_BASEDIR="$ORVO_ROOT"        # build folders of other clones share the cache
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
ORVO_JOBS="${ORVO_JOBS:-$(nproc)}"
