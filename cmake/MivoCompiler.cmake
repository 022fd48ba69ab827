# Compiler settings shared by every target of the project.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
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
