# Shared by the install and package checks. Source it.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Every file an install holds, relative to its prefix, sorted; $1 is the app id.
expected_files() {
    {
        echo "bin/horavel"
        echo "${HORAVEL_AUDIO_MODULE:?the path of the sound module in an install}"
        echo "share/applications/$1.desktop"
        echo "share/doc/horavel/README.md"
        echo "share/doc/horavel/changelog.gz"
        echo "share/doc/horavel/copyright"
        for size in 16 32 48 64 128 256 512; do
            echo "share/icons/hicolor/${size}x${size}/apps/$1.png"
        done
        echo "share/metainfo/$1.metainfo.xml"
    } | LC_ALL=C sort
}

# Installs build folder $1 with prefix /usr under DESTDIR $2.
install_tree() {
    DESTDIR="$2" cmake --install "$1" --prefix /usr >"$2.log" 2>&1 || fail "install: $(cat "$2.log")"
}
