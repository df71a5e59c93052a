# Cross build for 64-bit ARM Linux with Debian's cross compiler and the arm64 (multiarch) builds of the
# libraries, as scripts/setup.sh --arm64 installs them. The arm64 libraries live beside the host's own
# under /usr, so there is no separate sysroot: CMake finds them through the compiler's library
# architecture, and pkg-config is pointed at their .pc files alone.
#
#   cmake -S . -B build/arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#
# Test programs run under qemu-user-static (the emulator below), so ctest works as it does natively.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(_triple aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${_triple}-gcc)
set(CMAKE_CXX_COMPILER ${_triple}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${_triple})

set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${_triple}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

find_program(LOTUS_QEMU_AARCH64 qemu-aarch64-static)
if(LOTUS_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LOTUS_QEMU_AARCH64})
endif()

# GCC notes on every std::pair<double, double> return that its passing changed in GCC 10.1; all of
# the build comes from one compiler, so the note says nothing here.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
