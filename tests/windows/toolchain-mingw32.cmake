# Cross-builds for 32-bit Windows with Debian's MinGW-w64 compiler; the test programs run
# under the 32-bit wine (its prefix comes from WINEPREFIX, which tools/windows_test.sh sets).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Debian's wine32 package puts its 32-bit loader outside the search path, where the `wine`
# command of the search path may choose another.
find_program(TQ_WINE NAMES wine PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TQ_WINE})
