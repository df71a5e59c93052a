#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, only those that are missing.
# Safe to run again and again.
#   --arm64  also the cross compiler, the arm64 builds of the libraries and qemu-user-static, for the
#            64-bit ARM build that scripts/test-arm64.sh runs under emulation
#   --fuzz   also clang and libFuzzer, for the fuzz targets that scripts/fuzz.sh builds and runs
set -euo pipefail

arm64=0
fuzz=0
for arg in "$@"; do
  case "$arg" in
    --arm64) arm64=1 ;;
    --fuzz) fuzz=1 ;;
    *) echo "setup: unknown option $arg (known: --arm64, --fuzz)" >&2; exit 2 ;;
  esac
done

packages=(
  g++ cmake ninja-build pkg-config ccache lld
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev libcpp-httplib-dev
  libcurl4-openssl-dev libdeflate-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libyuv-dev
  libfreetype-dev fonts-wqy-microhei fonts-noto-color-emoji
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libxxhash-dev
  openjdk-17-jdk-headless junit4
  libsdl2-dev xvfb libxtst-dev
)
# The fuzz targets build with clang and libFuzzer; only scripts/fuzz.sh needs them, so they come on request.
if [ "$fuzz" -eq 1 ]; then
  packages+=(clang-16 libclang-rt-16-dev libfuzzer-16-dev)
fi

# What the library and its test programs link, built for arm64. The header-only libraries
# (nlohmann-json, CLI11) and the JNI headers serve both architectures as they are.
arm64_libraries=(
  libgtest-dev libgmock-dev
  libcpp-httplib-dev
  libcurl4-openssl-dev libdeflate-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libyuv-dev libfreetype-dev
  libegl-dev libgles-dev libxxhash-dev
)
if [ "$arm64" -eq 1 ]; then
  packages+=(crossbuild-essential-arm64 qemu-user-static)
  for p in "${arm64_libraries[@]}"; do packages+=("$p:arm64"); done
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
if [ "$arm64" -eq 1 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  "${sudo_cmd[@]}" dpkg --add-architecture arm64
fi
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
