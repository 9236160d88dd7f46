#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; safe to run again.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qtbase5-dev libcurl4-openssl-dev libssl-dev libjsoncpp-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  procps iproute2 util-linux net-tools psmisc
  unzip zip openssl
  libcpp-httplib-dev curl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
