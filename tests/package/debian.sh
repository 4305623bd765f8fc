#!/usr/bin/env bash
# The Debian packages made from this build tree's install step (debian/rules with TALMO_PREBUILT, so
# nothing is compiled again): their fields and file lists, the desktop entry and AppStream data, and
# the packages installed into a throw-away dpkg root, used there, and removed without a trace.
#   debian.sh SOURCE_DIR BUILD_DIR VERSION LV2_URI
set -euo pipefail

source_dir=$1 build_dir="$(cd "$2" && pwd)" version=$3 lv2_uri=$4
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# dpkg-buildpackage writes the packages beside the folder it builds in; the folder needs only debian/.
# Quick: no debug packages, light compression, and no build-dependency check (nothing is built).
tree="$work/talmo-$version"
mkdir -p "$tree"
cp -r "$source_dir/debian" "$tree/"
if ! (cd "$tree" && TALMO_PREBUILT="$build_dir" DEB_BUILD_OPTIONS="noautodbgsym nocheck" \
        DPKG_DEB_COMPRESSOR_TYPE=gzip DPKG_DEB_COMPRESSOR_LEVEL=1 \
        dpkg-buildpackage -b -us -uc -d) > "$work/build.log" 2>&1; then
    cat "$work/build.log"
    echo "FAIL: dpkg-buildpackage" >&2
    exit 1
fi
arch="$(dpkg --print-architecture)"
deb() { echo "$work/${1}_${version}_${arch}.deb"; }

# No lintian error or warning. The info tags are not held here: the suite's build has its own compiler
# flags, without Debian's hardening (scripts/talmo package builds with them and holds every tag).
if ! lintian --fail-on error,warning "$work/talmo_${version}_${arch}.changes" > "$work/lintian.log" 2>&1; then
    cat "$work/lintian.log"
    fail "lintian"
fi

# Every file each package holds, and nothing else.
vst3_arch="$(uname -m)-linux"
icons=""
for size in 16 22 24 32 48 64 128 256 512; do
    icons+="/usr/share/icons/hicolor/${size}x${size}/apps/net.quenvoaudio.talmo.png"$'\n'
done
declare -A expected
expected[talmo]="$(sort <<EOF
/usr/bin/talmo
/usr/bin/talmo-render
/usr/share/applications/net.quenvoaudio.talmo.desktop
/usr/share/doc/talmo/changelog.gz
/usr/share/doc/talmo/copyright
${icons}/usr/share/lintian/overrides/talmo
/usr/share/man/man1/talmo-render.1.gz
/usr/share/man/man1/talmo.1.gz
/usr/share/metainfo/net.quenvoaudio.talmo.metainfo.xml
EOF
)"
expected[talmo-lv2]="$(sort <<EOF
/usr/lib/lv2/TALMO.lv2/dsp.ttl
/usr/lib/lv2/TALMO.lv2/libTALMO.so
/usr/lib/lv2/TALMO.lv2/manifest.ttl
/usr/lib/lv2/TALMO.lv2/ui.ttl
/usr/share/doc/talmo-lv2/changelog.gz
/usr/share/doc/talmo-lv2/copyright
EOF
)"
expected[talmo-vst3]="$(sort <<EOF
/usr/lib/vst3/TALMO.vst3/Contents/${vst3_arch}/TALMO.so
/usr/share/doc/talmo-vst3/changelog.gz
/usr/share/doc/talmo-vst3/copyright
EOF
)"
for package in talmo talmo-lv2 talmo-vst3; do
    actual="$(dpkg-deb --fsys-tarfile "$(deb "$package")" | tar -t | grep -v '/$' | sed 's|^\.||' | sort)"
    [ "$actual" = "${expected[$package]}" ] ||
        fail "$package holds:"$'\n'"$(diff <(echo "${expected[$package]}") <(echo "$actual") || true)"
done

# Fields: the JUCE sources named, the libraries opened at run time depended on, no Multi-Arch: same.
field() { dpkg-deb --field "$(deb "$1")" "$2"; }
juce_version="$(dpkg-query --show --showformat='${source:Version}' juce-modules-source)"
for package in talmo talmo-lv2 talmo-vst3; do
    [ "$(field "$package" Version)" = "$version" ] || fail "$package: version $(field "$package" Version)"
    [ "$(field "$package" Built-Using)" = "juce (= $juce_version)" ] ||
        fail "$package: Built-Using '$(field "$package" Built-Using)'"
    depends="$(field "$package" Depends)"
    for library in libx11-6 libxext6 libxcursor1 libxinerama1 libxrandr2 libxss1 libfreetype6; do
        grep -Eq "(^|, )$library( |,|$)" <<<"$depends" || fail "$package does not depend on $library: $depends"
    done
    [ "$(field "$package" Multi-Arch)" = no ] || fail "$package: Multi-Arch $(field "$package" Multi-Arch)"
    [ "$(field "$package" Suggests)" = "xdg-utils, zenity | kdialog" ] ||
        fail "$package: Suggests '$(field "$package" Suggests)'"
done
[ "$(field talmo Recommends)" = "jackd2 | pipewire-jack, libjack-jackd2-0 | libjack-0.125" ] ||
    fail "talmo: Recommends '$(field talmo Recommends)'"
for library in libasound2 libebur128-1 libsoxr0; do
    grep -Eq "(^|, )$library( |,|$)" <<<"$(field talmo Depends)" || fail "talmo does not depend on $library"
done
[ "$(field talmo-lv2 Provides)" = "lv2-plugin" ] || fail "talmo-lv2: Provides '$(field talmo-lv2 Provides)'"

# A dpkg root of its own (as a user, in a user namespace where the files can belong to root).
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(unshare --map-root-user)
in_root() {
    "${as_root[@]}" dpkg --root="$root" --log=/dev/null --force-depends "$@" \
        > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; return 1; }
}
in_root --install "$(deb talmo)" "$(deb talmo-lv2)" "$(deb talmo-vst3)" || fail "dpkg --install"

desktop="$root/usr/share/applications/net.quenvoaudio.talmo.desktop"
# desktop-file-validate exits 0 for some errors ("will be fatal in the future"): its hints alone may pass.
if ! desktop-file-validate "$desktop" > "$work/desktop.log" 2>&1 || grep -Eq ': (error|warning)' "$work/desktop.log"; then
    cat "$work/desktop.log"
    fail "desktop-file-validate"
fi
appstreamcli validate --no-net "$root/usr/share/metainfo/net.quenvoaudio.talmo.metainfo.xml" > "$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log"; fail "appstreamcli validate"; }
metainfo="$root/usr/share/metainfo/net.quenvoaudio.talmo.metainfo.xml"
for element in '<content_rating type="oars-1.1"' '<launchable type="desktop-id">net.quenvoaudio.talmo.desktop<' \
        '<screenshot type="default">' '<project_license>GPL-3.0-or-later<'; do
    grep -qF "$element" "$metainfo" || fail "the AppStream data lacks $element"
done
grep -qx "Exec=talmo" "$desktop" && [ -x "$root/usr/bin/talmo" ] || fail "the desktop entry does not start /usr/bin/talmo"
# Each icon is a PNG as large as the folder it is in says.
for icon in "$root"/usr/share/icons/hicolor/*/apps/net.quenvoaudio.talmo.png; do
    size="$(basename "$(dirname "$(dirname "$icon")")")"
    pixels="$(od -An -tu1 -j16 -N8 "$icon" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }')"
    [ "$pixels" = "$size" ] || fail "$icon is $pixels"
done

grep -qx "$lv2_uri" <<<"$(LV2_PATH="$root/usr/lib/lv2" lv2ls)" || fail "lv2ls does not list $lv2_uri in the installed root"
vst3_module="$root/usr/lib/vst3/TALMO.vst3/Contents/$vst3_arch/TALMO.so"
exported="$(nm --dynamic --defined-only "$vst3_module")"
for entry in GetPluginFactory ModuleEntry ModuleExit; do
    grep -qw "$entry" <<<"$exported" || fail "the VST3 module does not export $entry"
done
[ "$("$root/usr/bin/talmo-render" --version)" = "talmo-render $version" ] || fail "talmo-render --version"
for page in talmo talmo-render; do
    text="$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2> "$work/man.log")" || fail "man -l $page"
    [ ! -s "$work/man.log" ] || { cat "$work/man.log"; fail "man warns about $page(1)"; }
    grep -Eq "^ +$page - " <<<"$text" || fail "$page(1) has no NAME line: $(head -5 <<<"$text")"
done

# Removing leaves the root as it was: only dpkg's own records.
in_root --remove talmo talmo-lv2 talmo-vst3 || fail "dpkg --remove"
left="$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg' \
    -not -path './var/lib/dpkg/*')"
[ -z "$left" ] || fail "removed, and still there:"$'\n'"$left"

[ "$failures" -eq 0 ] || exit 1
echo "The packages hold what they should, validate, install, work and are removed without a trace."
