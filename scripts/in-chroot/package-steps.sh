#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The steps of a distribution's work on Tarquel's source package, as
# scripts/test-in-debian.sh runs them on a fresh Debian, as root, each
# named on a line of its own ("==> build") for its verdict line:
#   package-steps.sh build DIST          the source package made into DIST
#                                        (scripts/dist.sh), its build
#                                        dependencies alone installed, built
#                                        with dpkg-buildpackage (no compiler
#                                        warning), and every artifact checked
#                                        by lintian at its most particular
#   package-steps.sh autopkgtest DIST    the autopkgtests run by autopkgtest
#                                        against the .deb built into DIST
#   package-steps.sh reprotest DIST      the source package made into DIST
#                                        and built twice by reprotest, which
#                                        varies all it can between the two
#                                        builds and fails unless the .deb
#                                        files are the same bytes
set -euo pipefail
cd "$(dirname "$0")/../.."
export DEBIAN_FRONTEND=noninteractive
install() { apt-get install -y -qq --no-install-recommends "$@" >/dev/null; }
step() { echo "==> $1"; }
what=${1:?usage: $0 build|autopkgtest|reprotest DIST}
dist=${2:?usage: $0 build|autopkgtest|reprotest DIST}
arch=$(dpkg --print-architecture)

# The unprivileged user who builds, as a build daemon has one.
make_builder() { id builder >/dev/null 2>&1 || useradd --create-home builder; }

# The source package, made with git, which is then removed: the build
# dependencies alone are installed for the build, as a build daemon has them.
source_package() {
  step source
  mkdir -p "$dist"
  apt-get update -qq
  install dpkg-dev git xz-utils
  scripts/dist.sh "$dist"
  apt-get purge -y -qq --autoremove git >/dev/null
  step build-depends
  apt-get build-dep -y -qq --no-install-recommends "$dist"/tarquel_*.dsc >/dev/null
}

# The package is built by a user of its own, as a build daemon builds it:
# the tests of what a file's permissions forbid run only where they apply.
build() {
  source_package
  step build
  make_builder
  chown -R builder: "$dist"
  (cd "$dist" && runuser -u builder -- dpkg-source -x tarquel_*.dsc tarquel-build >/dev/null)
  (cd "$dist/tarquel-build" && runuser -u builder -- env HOME=/home/builder dpkg-buildpackage -us -uc) 2>&1 | tee "$dist/build.log"
  local warnings
  warnings=$(grep -cE '(^|/)[^ :]+:[0-9]+:([0-9]+:)? warning:' "$dist/build.log" || true)
  echo "compiler warnings: $warnings"
  [ "$warnings" = 0 ]
  step lintian
  install lintian
  # lintian says that it would rather not run as root on a line of its own.
  # The package follows Debian 13's policy and tools. Another release's
  # lintian judges it by its own: Debian 12's (4.6.2) cannot judge so new a
  # policy, and the coming release's finds newer standards (policy, debhelper
  # compat, watch file) and fields that its dpkg now takes as given. Those
  # words are shown but not held against the package: an override for them
  # would be unused, and so reported, by Debian 13's lintian.
  (cd "$dist" && lintian --pedantic -I -E tarquel_*.dsc "tarquel_"*"_$arch.deb" \
    tarquel_*_"$arch".buildinfo tarquel_*_"$arch".changes 2>&1) |
    grep -v '^running with root privileges' | tee "$dist/lintian.log" || true
  local other_standards='newer-standards-version|out-of-date-standards-version|package-uses-old-debhelper-compat-version'
  other_standards+='|older-debian-watch-file-standard|redundant-priority-optional-field|redundant-rules-requires-root-no-field'
  grep -vE "^[WIP]: tarquel source: ($other_standards) " "$dist/lintian.log" >"$dist/lintian-held.log" || true
  echo "lintian: $(wc -l <"$dist/lintian.log") lines, $(wc -l <"$dist/lintian-held.log") held against the package"
  [ ! -s "$dist/lintian-held.log" ]
}

run_autopkgtest() {
  step autopkgtest
  apt-get update -qq
  install autopkgtest
  autopkgtest "$dist"/tarquel_*.dsc "$dist/tarquel_"*"_$arch.deb" -- null
}

# The build that reprotest varies runs as a second user too, and the tests are
# left out: they were run by the package build, and do not go into the .deb.
# Files are not read back in a shuffled order (reprotest's disorderfs needs
# FUSE, which a chroot does not have).
run_reprotest() {
  source_package
  step reprotest
  install reprotest faketime diffoscope-minimal sudo
  make_builder
  # The second build's user and host name are changed through sudo. Debian
  # 12's reprotest (0.7.23) calls "sudo -h localhost", which its sudo refuses
  # outside a listing of rights, and without sudo it would change the host
  # name in a user namespace, which a chroot may not make: there the second
  # build keeps root's user and the host's name.
  local users=('--vary=user_group.available+=builder:builder' '--vary=domain_host.use_sudo=1')
  if python3 -c 'import sys, reprotest.build as b; sys.exit("-h" not in b.SUDO)'; then
    echo "this reprotest cannot change the build's user or host name: user_group and domain_host left out"
    users=(--vary=-user_group --vary=-domain_host)
  fi
  (cd "$dist" && DEB_BUILD_OPTIONS=nocheck reprotest --vary=-fileordering "${users[@]}" \
    tarquel_*.dsc -- null)
}

case $what in
  build) build ;;
  autopkgtest) run_autopkgtest ;;
  reprotest) run_reprotest ;;
  *) echo "usage: $0 build|autopkgtest|reprotest DIST" >&2; exit 2 ;;
esac
