# Sourced by the set-up scripts: installs Debian packages, as root or through sudo.
# An install that was cut off before (a run stopped half-way through apt) leaves dpkg with
# packages unpacked and never configured; every later install then fails on their unmet
# dependencies, whatever it asks for. Such a state is finished first.

apt_sudo=""
[ "$(id -u)" -eq 0 ] || apt_sudo="sudo"

# Prints the packages of the arguments that are not installed.
apt_missing() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || echo "$p"
    done
}

apt_repair() {
    if [ -n "$(dpkg --audit 2>/dev/null)" ] || ! apt-get check >/dev/null 2>&1; then
        echo "== Finishing an install that was cut off before" >&2
        DEBIAN_FRONTEND=noninteractive $apt_sudo dpkg --configure -a
        DEBIAN_FRONTEND=noninteractive $apt_sudo apt-get install -f -y -qq
    fi
}

# apt_install [apt-get install option...] package...
apt_install() {
    apt_repair
    DEBIAN_FRONTEND=noninteractive $apt_sudo apt-get install -y -qq "$@"
}
