# Sourced by the set-up scripts (deps.sh, fuzz.sh, web-deps.sh): which Debian packages are missing,
# and installing them through apt, waiting out another apt that holds the lock.

# Prints each of the named packages that is not installed, one a line.
missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || echo "$p"
  done
}

# Runs an apt command as root (through sudo when not root). Another apt may hold the lock for a
# while: wait for it (up to 10 minutes) rather than fail the build; any other failure fails at once.
apt_run() {
  local sudo="" err status
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  err=$(mktemp)
  for _ in $(seq 60); do
    status=0
    $sudo env DEBIAN_FRONTEND=noninteractive "$@" 2>"$err" || status=$?
    cat "$err" >&2
    if [ $status -eq 0 ] || ! grep -qi "could not get lock\|unable to lock\|unable to acquire" "$err"; then
      rm -f "$err"
      return $status
    fi
    echo "apt is busy, retrying in 10 s" >&2
    sleep 10
  done
  rm -f "$err"
  return 1
}

# Installs the named packages (the missing ones: see missing_packages) after refreshing the lists.
install_packages() {
  [ $# -gt 0 ] || return 0
  echo "Installing missing packages: $*"
  apt_run apt-get update -qq
  apt_run apt-get install -y -qq --no-install-recommends "$@"
}
