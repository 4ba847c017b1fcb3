# The hardening that Debian builds its packages with (what dpkg-buildflags
# gives for DEB_BUILD_MAINT_OPTIONS=hardening=+all), set here so that every
# build of the programs has it, not only one made through dpkg: the strong
# stack protector, stack clash protection, control-flow protection where the
# target has it, format-string checks, _FORTIFY_SOURCE=2 in the optimised
# builds (it needs the optimiser), position-independent executables, and
# read-only relocations bound at start (-z relro -z now).
#
# The sanitizer and fuzz builds go without it: the sanitizers check more
# than it does, and _FORTIFY_SOURCE's checked functions hide calls from them.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(DOVETRAX_HARDENING_DEFAULT ON)
if(DOVETRAX_SANITIZE OR DOVETRAX_FUZZ)
  set(DOVETRAX_HARDENING_DEFAULT OFF)
endif()
option(DOVETRAX_HARDENING "Build with Debian's hardening flags" ${DOVETRAX_HARDENING_DEFAULT})

if(DOVETRAX_HARDENING)
  set(DOVETRAX_HARDENING_FLAGS -fstack-protector-strong)
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "DOVETRAX_HAS${flag}" supported)
    check_cxx_compiler_flag(${flag} ${supported})
    if(${supported})
      list(APPEND DOVETRAX_HARDENING_FLAGS ${flag})
    endif()
  endforeach()
  # Code generation flags go to the link as well: with link-time
  # optimisation the code is generated there.
  add_compile_options(${DOVETRAX_HARDENING_FLAGS} -Wformat -Werror=format-security)
  add_link_options(${DOVETRAX_HARDENING_FLAGS} LINKER:-z,relro LINKER:-z,now)
  # A compiler that defines _FORTIFY_SOURCE by itself gets the one level.
  add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")

  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  check_pie_supported(OUTPUT_VARIABLE DOVETRAX_PIE_OUTPUT LANGUAGES CXX)
  if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
    message(FATAL_ERROR "Position-independent executables are not supported here: ${DOVETRAX_PIE_OUTPUT}")
  endif()
endif()
