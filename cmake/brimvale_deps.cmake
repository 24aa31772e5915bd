# Locates the Debian packages that Brimvale builds against and exposes them as imported targets.
find_package(Threads REQUIRED)
find_package(OpenMP REQUIRED COMPONENTS CXX)
find_package(PkgConfig REQUIRED)

pkg_check_modules(FFTW3 REQUIRED IMPORTED_TARGET fftw3)
find_library(FFTW3_THREADS_LIBRARY NAMES fftw3_threads REQUIRED)
add_library(brimvale_fftw INTERFACE)
target_link_libraries(brimvale_fftw INTERFACE ${FFTW3_THREADS_LIBRARY} PkgConfig::FFTW3 Threads::Threads)

find_package(ZLIB REQUIRED)
find_package(pugixml QUIET)
find_package(Qt5 QUIET COMPONENTS Core Gui Widgets Test)
