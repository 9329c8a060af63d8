# Sourced by the benchmarks' scripts: a work folder, and the processes they
# start (their PIDs added to `started`), both gone when the script ends.
work=$(mktemp -d)
started=()
cleanup() {
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
