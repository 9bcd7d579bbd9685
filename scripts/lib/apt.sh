# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# apt that waits for another apt, as on a desktop updating itself or beside
# another install: dpkg's lock through apt's own timeout (DPkg::Lock::Timeout),
# and the package lists' lock, which apt cannot wait for, by trying the
# update again while another process holds it. Sourced. Gives
#   apt_update [SUDO]          apt-get update
#   apt_install [SUDO] PKG...  apt-get install, without recommends

apt_lock_wait=600  # seconds; an automatic update of a whole desktop fits

apt_update() {
  local err waited=0
  until err=$(${1:+"$1"} apt-get -o DPkg::Lock::Timeout=$apt_lock_wait update -qq 2>&1 >/dev/null); do
    if ! grep -q 'Could not get lock' <<<"$err" || [ "$waited" -ge "$apt_lock_wait" ]; then
      printf '%s\n' "$err" >&2
      return 1
    fi
    [ "$waited" -gt 0 ] || echo "waiting for another apt to finish with the package lists" >&2
    sleep 5
    waited=$((waited + 5))
  done
  [ -z "$err" ] || printf '%s\n' "$err" >&2
}

apt_install() {
  local sudo=$1
  shift
  ${sudo:+"$sudo"} env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout=$apt_lock_wait install -y -qq --no-install-recommends "$@"
}
