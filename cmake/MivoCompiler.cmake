# Compiler settings shared by every target of the project.

# ccache when present. Compilations with a precompiled header are cached only with the
# sloppiness pch_defines,time_macros; it is added to the user's own through the launcher's
# environment.
find_program(CCACHE_PROGRAM ccache)
find_program(ENV_PROGRAM env)
if(CCACHE_PROGRAM AND ENV_PROGRAM)
    execute_process(COMMAND "${CCACHE_PROGRAM}" --get-config sloppiness
        OUTPUT_VARIABLE ccache_sloppiness OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REPLACE " " "" ccache_sloppiness "${ccache_sloppiness}")
    string(REPLACE "," ";" ccache_sloppiness "${ccache_sloppiness}")
    list(APPEND ccache_sloppiness pch_defines time_macros)
    list(REMOVE_DUPLICATES ccache_sloppiness)
    list(REMOVE_ITEM ccache_sloppiness "")
    string(JOIN "," ccache_sloppiness ${ccache_sloppiness})
    set(CMAKE_CXX_COMPILER_LAUNCHER
        "${ENV_PROGRAM}" "CCACHE_SLOPPINESS=${ccache_sloppiness}" "${CCACHE_PROGRAM}")
endif()

# lld when present: the test build links some fifty executables.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" MIVO_HAVE_LLD)
if(MIVO_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()

add_compile_options(-Wall -Wextra)
if(MIVO_WERROR)
    add_compile_options(-Werror)
endif()

if(MIVO_SANITIZE)
    set(MIVO_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    add_compile_options(${MIVO_SANITIZER_FLAGS})
    add_link_options(${MIVO_SANITIZER_FLAGS})
endif()

# Line tables are enough for readable sanitizer reports and keep the test build quick on small
# machines.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_compile_options(-g1)
endif()
