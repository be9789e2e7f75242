#!/usr/bin/env bash
# Builds the Debian package and installs it the way a user would, with apt-get into a throwaway
# Debian 12 root; starts every program in it; then checks the package with lintian and its
# metadata with appstreamcli and desktop-file-validate. Where the machine allows no such root
# (not root, no debootstrap, no mirror) it says why it skips and exits 0.
#   scripts/test-package.sh                  the package of the tests' build folder, build/,
#                                            when there is one, else as scripts/package.sh
#   scripts/test-package.sh BUILD_DIR [CMAKE_OPTION...]     as scripts/package.sh
#
# The Debian 12 minbase root is made once with debootstrap and kept, with the packages apt
# downloads, in .cache/install-test (git-ignored; TAVIK_INSTALL_TEST_CACHE moves it); every run
# installs into a fresh overlay on top of it that disappears with the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${TAVIK_INSTALL_TEST_CACHE:-$root/.cache/install-test}
base=$cache/bookworm-minbase
started=$SECONDS

skip() {
    echo "test-package: SKIPPED, no install test on this machine: $*"
    exit 0
}
fail() {
    echo "test-package: FAILED: $*" >&2
    exit 1
}

# The machine's own Debian mirrors, so that the test uses what its apt is allowed to reach.
mirror_of() {
    apt-cache policy 2>/dev/null | awk -v suite="$1/main" '$3 == suite { print $2; exit }'
}
mirror=${TAVIK_DEBIAN_MIRROR:-$(mirror_of bookworm)}
mirror=${mirror:-http://deb.debian.org/debian}
security=$(mirror_of bookworm-security)
security=${security:-http://deb.debian.org/debian-security}

[[ $(id -u) == 0 ]] || skip "it needs root (debootstrap, mount, chroot)"
for tool in debootstrap unshare chroot lintian appstreamcli desktop-file-validate; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup-tests.sh installs it)"
done
unshare --mount --pid --fork --mount-proc chroot / true 2>/dev/null ||
    skip "it may not make mount and PID namespaces, mount /proc or chroot"
probe=$(mktemp)
if ! timeout 30 /usr/lib/apt/apt-helper download-file "$mirror/dists/bookworm/Release" \
    "$probe" >/dev/null 2>&1; then
    rm -f "$probe"
    skip "the mirror $mirror cannot be reached"
fi
rm -f "$probe"

mkdir -p "$cache"
if (($# == 0)) && [[ -f $root/build/CMakeCache.txt ]]; then
    # Right after scripts/test.sh has built the tests' build folder, packaging that one saves a
    # second full build; its programs differ from scripts/package.sh's only in compiler flags.
    echo "-- building the package from $root/build"
    {
        cmake --build "$root/build" -j "$(nproc)" &&
            rm -f "$root"/build/package/tavikconverter_*.deb &&
            (cd "$root/build" && cpack -G DEB) &&
            ls "$root"/build/package/tavikconverter_*.deb
    } >"$cache/build.log" 2>&1 || { cat "$cache/build.log" >&2; fail "the package did not build"; }
    deb=$(tail -n 1 "$cache/build.log")
else
    echo "-- building the package with scripts/package.sh"
    deb=$("$root/scripts/package.sh" "$@" 2>"$cache/build.log" | tail -n 1) ||
        { cat "$cache/build.log" >&2; fail "the package did not build"; }
fi
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, $(dpkg-deb -f "$deb" Installed-Size) KiB installed"

mkdir -p "$cache/archives/partial"
if [[ ! -e $base/.tavik-base-complete ]]; then
    echo "-- making the Debian 12 minbase root once (about a minute; kept in $cache)"
    rm -rf "$base.partial"
    if ! debootstrap --variant=minbase bookworm "$base.partial" "$mirror" >"$cache/debootstrap.log" 2>&1; then
        tail -n 5 "$cache/debootstrap.log"
        rm -rf "$base.partial"
        skip "debootstrap could not make a Debian 12 root (log: $cache/debootstrap.log)"
    fi
    touch "$base.partial/.tavik-base-complete"
    mv "$base.partial" "$base"
fi

run=$(mktemp -d "$cache/run.XXXXXX")
trap 'rm -rf "$run"' EXIT
cp "$deb" "$root/examples/sample.log" "$run/"

# Inside the chroot: what a user does after downloading the package.
cat >"$run/inside.sh" <<INSIDE
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 HOME=/root
printf '%s\n' 'deb $mirror bookworm main' 'deb $mirror bookworm-updates main' \
    'deb $security bookworm-security main' >/etc/apt/sources.list
apt-get update -qq
cd /root
# Without the recommended packages: what the package declares must be enough to run it.
apt-get install -y -qq --no-install-recommends ./$(basename "$deb") >/root/apt.log 2>&1 ||
    { tail -n 20 /root/apt.log; exit 1; }
echo "installed: \$(dpkg-query -W -f='\${Package} \${Version}' tavikconverter)"
tavik-convert --version
tavik-convert -o /root/out sample.log
test -s /root/out/sample.dat
test -s /usr/share/man/man1/tavik-convert.1.gz
test -s /usr/share/bash-completion/completions/tavik-convert
if dpkg -L tavikconverter | grep -q '/dist-packages/'; then
    python3 -c 'import tavik; print("import tavik:", tavik.__file__)'
else
    echo "import tavik: not in this package (built without the Python module)"
fi
# The window, offscreen: still running after a second means it started.
if ! command -v TavikConverter >/dev/null; then
    echo "TavikConverter: not in this package (built without the window)"
    exit 0
fi
status=0
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp timeout 1 TavikConverter >/root/window.log 2>&1 || status=\$?
if [ "\$status" != 124 ]; then
    cat /root/window.log
    echo "TavikConverter ended with status \$status within a second"
    exit 1
fi
echo "TavikConverter: still running after 1 s, stopped"
INSIDE

# The root, the mounts and every process live in namespaces of their own, so that nothing
# outlives the run, whatever fails.
echo "-- installing into a fresh Debian 12 root"
# shellcheck disable=SC2016  # the inner bash expands these, from its arguments
unshare --mount --pid --fork --propagation private bash -euo pipefail -c '
    base=$1 run=$2 archives=$3
    r=$run/root
    mkdir -p "$run/upper" "$run/work" "$r"
    if ! mount -t overlay overlay -o "lowerdir=$base,upperdir=$run/upper,workdir=$run/work" "$r" 2>/dev/null; then
        cp -a "$base/." "$r"    # no overlay on this file system: a copy does the same, slower
    fi
    mount --rbind /dev "$r/dev"
    mount -t proc proc "$r/proc"
    mount -t tmpfs tmpfs "$r/tmp"
    mount --bind "$archives" "$r/var/cache/apt/archives"
    cp /etc/resolv.conf "$r/etc/resolv.conf"
    cp "$run"/*.deb "$run/sample.log" "$run/inside.sh" "$r/root/"
    chroot "$r" /bin/bash /root/inside.sh
' bash "$base" "$run" "$cache/archives" || fail "the package did not install or a program did not start"

echo "-- lintian"
status=0
report=$(lintian --fail-on error --display-info "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$report" || echo "lintian: nothing to report"
((status == 0)) || fail "lintian reports errors"

echo "-- appstreamcli, desktop-file-validate"
dpkg-deb -x "$deb" "$run/content"
# Warnings are shown; only errors fail. The one expected warning, cid-desktopapp-is-not-rdns,
# stays until the project has a domain of its own for a reverse-DNS component id.
for metainfo in "$run"/content/usr/share/metainfo/*.xml; do
    [[ -e $metainfo ]] || { echo "appstreamcli: no metainfo in this package"; break; }
    appstream=$(appstreamcli validate --no-net "$metainfo" 2>&1 || true)
    echo "$appstream"
    ! grep -q '^E:' <<<"$appstream" || fail "appstreamcli reports errors"
done
for desktop in "$run"/content/usr/share/applications/*.desktop; do
    [[ -e $desktop ]] || { echo "desktop-file-validate: no desktop entry in this package"; break; }
    desktop-file-validate "$desktop" || fail "desktop-file-validate reports errors"
    echo "desktop-file-validate $(basename "$desktop"): no error"
done
echo "test-package: passed in $((SECONDS - started)) s"
