# The distribution's hardening, in every build: the program opens set files
# from anywhere and parses them with vector code. These are the flags of
# dpkg-buildflags with DEB_BUILD_MAINT_OPTIONS=hardening=+all, with the two that
# Debian 13 adds to them (stack clash protection and -fcf-protection), and the
# build paths mapped away so that two builds in different folders give the same
# program.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security -Wdate-time)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "MNEMORA_HAS${flag}" known)
  check_cxx_compiler_flag(${flag} ${known})
  if(${known})
    add_compile_options(${flag})
  endif()
endforeach()
add_link_options(LINKER:-z,relro LINKER:-z,now)

# The sanitizers intercept the plain memcpy and its kind, not glibc's fortified
# __memcpy_chk: fortified, they would miss overflows that they catch otherwise.
# Without optimisation glibc cannot fortify and only warns.
if(NOT MNEMORA_SANITIZE AND NOT MNEMORA_FUZZ)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()

# The build folder may lie inside the source folder (build/), so its map comes
# last: the compilers take the last map that matches.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
