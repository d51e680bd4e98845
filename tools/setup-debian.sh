#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need,
# only those that are missing. Runs apt as root (through sudo when not root).
set -euo pipefail

packages=(
  cmake g++ clang make ninja-build pkg-config clang-format clang-tidy-14 git
  libgtest-dev libgmock-dev
  libwxgtk3.2-dev libpango1.0-dev libpng-dev libarchive-dev liblz4-dev zlib1g-dev libssl-dev
  openssl ca-certificates
  xvfb xauth
  fonts-ipafont-gothic fonts-liberation2 fonts-urw-base35
  adwaita-icon-theme
)
case "${1:-}" in
  bench) packages+=(curl libbenchmark-dev) ;;
  fuzz) packages+=(libclang-rt-14-dev) ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
