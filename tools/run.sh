#!/usr/bin/env bash
# Installs what is missing, builds the standalone program and starts it.
set -euo pipefail
source "$(dirname "$0")/env.sh"
cd "$ORVO_ROOT"
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build -j "$ORVO_JOBS" Orvodeck_Standalone Orvodeck_VST3
exec build/Orvodeck_artefacts/Release/Standalone/ZELKORVO "$@"
