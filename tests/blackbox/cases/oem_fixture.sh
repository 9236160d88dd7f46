#!/bin/sh
# Builds the machine side of the branding cases inside the case's namespaces:
#   oem_fixture.sh assets <appdir>         the installed assets folders, with old files
#                                          (the engine certificate included)
#   oem_fixture.sh package <dir> [extra]   a branding package tree under <dir>/TARVO/company;
#                                          extra: link-file, link-folder, escape
#   oem_fixture.sh zip <dir> <zipfile>     zips the tree under <dir>, links kept as links
#   oem_fixture.sh table <payload-file>    OEMX = 36-byte header + payload, on a tmpfs over
#                                          the ACPI tables folder
#   oem_fixture.sh notable                 an empty tmpfs there: no OEMX table
set -eu

tables=/sys/firmware/acpi/tables

case "$1" in
assets)
    a="$2/assets"
    mkdir -p "$a/img/orvane-tarvo" "$a/css" "$a/js" "$a/company/certificates"
    for f in favicon.ico img/company-large-logo.png img/company-small-logo.png \
             css/company.css js/company-en.js img/orvane-tarvo/report-logo.png \
             company/certificates/japi.pem; do
        printf 'old %s\n' "$f" > "$a/$f"
    done
    ;;
package)
    p="$2/TARVO/company"
    mkdir -p "$p/img" "$p/css" "$p/js" "$p/certificates"
    for f in favicon.ico img/company-large-logo.png img/company-small-logo.png \
             css/company.css js/company-en.js certificates/japi.pem; do
        printf 'new %s\n' "$f" > "$p/$f"
    done
    case "${3:-}" in
    link-file)
        rm "$p/css/company.css"
        ln -s /etc/hostname "$p/css/company.css" ;;
    link-folder)
        # Real logos, but outside the package: only the link travels in the zip.
        e="$(dirname "$2")/elsewhere"
        mkdir -p "$e"
        mv "$p/img/company-large-logo.png" "$p/img/company-small-logo.png" "$e/"
        rmdir "$p/img"
        ln -s "$e" "$p/img" ;;
    escape)
        mkdir -p "$2/deep/er"
        printf 'escaped\n' > "$2/deep/escaped.txt" ;;
    esac
    ;;
zip)
    cd "$2"
    if [ -d deep/er ]; then
        # Every entry named with "../" in front: "../escaped.txt", "../../TARVO/...".
        (cd deep/er && zip -q -r -y "$3" ../escaped.txt ../../TARVO)
    else
        zip -q -r -y "$3" TARVO
    fi
    ;;
table)
    mount -t tmpfs -o mode=0755 none "$tables"
    # Signature, length, revision, checksum, OEM id, table id, revisions, creator: 36 bytes.
    printf 'OEMX\000\000\000\000\001\000ORVANETARVOTBL\001\000\000\000ORVN\001\000\000\000' > "$tables/OEMX"
    cat "$2" >> "$tables/OEMX"
    ;;
notable)
    mount -t tmpfs -o mode=0755 none "$tables"
    ;;
*)
    echo "unknown step $1" >&2
    exit 2
    ;;
esac
