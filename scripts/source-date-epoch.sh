# shellcheck shell=bash
# Sourced by the build scripts: exports SOURCE_DATE_EPOCH, the time that
# what a build makes carries instead of its own (archive entries, the
# package's files), when it is not set already: the time of the checkout's
# last commit, else 1980-01-01 (cmake/source-date-epoch.cmake says the same
# for the zips). Run from the repository's root.
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || true)
  [[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]] || SOURCE_DATE_EPOCH=315532800
fi
export SOURCE_DATE_EPOCH
