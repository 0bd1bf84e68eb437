# The distribution's hardening, in every build: the program opens set files
# from anywhere and parses them with vector code. These are the flags of
# dpkg-buildflags with DEB_BUILD_MAINT_OPTIONS=hardening=+all, with the two that
# Debian 13 adds to them (stack clash protection and -fcf-protection), and the
# build paths mapped away so that two builds in different folders give the same
# program.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

# Position-independent code stays in a build without the hardening too: Qt's
# headers refuse code without it, and Debian's compilers make it by default.
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# Warnings, which change no code: a build without the hardening warns alike.
set(MNEMORA_FORMAT_WARNINGS -Wformat -Werror=format-security -Wdate-time)

# Adds the flags that this compiler knows.
function(mnemora_compile_options_known)
  foreach(flag ${ARGN})
    string(MAKE_C_IDENTIFIER "MNEMORA_HAS${flag}" known)
    check_cxx_compiler_flag(${flag} ${known})
    if(${known})
      add_compile_options(${flag})
    endif()
  endforeach()
endfunction()

if(MNEMORA_HARDENING)
  add_compile_options(-fstack-protector-strong ${MNEMORA_FORMAT_WARNINGS})
  mnemora_compile_options_known(-fstack-clash-protection -fcf-protection)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
  # The sanitizers intercept the plain memcpy and its kind, not glibc's fortified
  # __memcpy_chk: fortified, they would miss overflows that they catch otherwise.
  # Without optimisation glibc cannot fortify and only warns.
  if(NOT MNEMORA_SANITIZE AND NOT MNEMORA_FUZZ)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
else()
  # Only to measure what the hardening costs (bench/hardening_cost.sh): what
  # the compiler or the linker would add of it by default goes too, so that
  # the build has none of it whichever toolchain makes it.
  add_compile_options(-fno-stack-protector ${MNEMORA_FORMAT_WARNINGS} -U_FORTIFY_SOURCE)
  mnemora_compile_options_known(-fno-stack-clash-protection -fcf-protection=none)
  add_link_options(LINKER:-z,norelro LINKER:-z,lazy)
endif()

# The build folder may lie inside the source folder (build/), so its map comes
# last: the compilers take the last map that matches.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
