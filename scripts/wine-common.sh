# Sourced by the scripts that run Windows programs under Wine.

# The Windows path of a Unix one: Wine's drive Z: is /.
winpath() { echo "Z:${1//\//\\}"; }

# Starts a private Xvfb display of <width>x<height> on the first free number from 90; sets
# xvfb_pid (the caller ends it) and exports DISPLAY.
start_private_display() {
    local display=90
    while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do
        display=$((display + 1))
    done
    Xvfb ":$display" -screen 0 "${1}x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done
    export DISPLAY=:$display
}
