# The libraries the jar carries: ORVANE_PLATFORM_LIBRARIES holds pairs of the
# platform's folder in the jar and its library file, ORVANE_PLATFORM_TARGETS
# the targets that build them. A further platform is one pair more.
#
# Beside an x86_64 build, the aarch64 library is cross compiled with Debian's
# aarch64-linux-gnu-g++ (crossbuild-essential-arm64) in build/aarch64: the same
# sources, configured with cmake/aarch64-linux-gnu.cmake and ORVANE_LIBRARY_ONLY.
# ORVANE_AARCH64: AUTO (cross build when the compiler is found, else say so and
# make an x86_64-only jar), ON (the compiler is required), OFF.

set(ORVANE_AARCH64 AUTO CACHE STRING "Cross build the aarch64 library for the jar: AUTO, ON or OFF")
set_property(CACHE ORVANE_AARCH64 PROPERTY STRINGS AUTO ON OFF)

string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" _orvane_processor)
if(_orvane_processor MATCHES "^(x86_64|amd64)$")
  set(ORVANE_HOST_PLATFORM linux-x86_64)
elseif(_orvane_processor MATCHES "^(aarch64|arm64)$")
  set(ORVANE_HOST_PLATFORM linux-aarch64)
else()
  set(ORVANE_HOST_PLATFORM linux-${_orvane_processor})
endif()

set(ORVANE_PLATFORM_LIBRARIES ${ORVANE_HOST_PLATFORM} $<TARGET_FILE:Orvane>)
set(ORVANE_PLATFORM_TARGETS Orvane)
set(ORVANE_AARCH64_LIBRARY)

if(ORVANE_HOST_PLATFORM STREQUAL linux-x86_64 AND NOT ORVANE_AARCH64 STREQUAL OFF)
  find_program(ORVANE_AARCH64_CXX aarch64-linux-gnu-g++)
  if(NOT ORVANE_AARCH64_CXX)
    if(ORVANE_AARCH64 STREQUAL ON)
      message(FATAL_ERROR "ORVANE_AARCH64=ON but aarch64-linux-gnu-g++ was not found "
                          "(Debian: crossbuild-essential-arm64)")
    endif()
    message(WARNING "aarch64-linux-gnu-g++ not found (Debian: crossbuild-essential-arm64): "
                    "no aarch64 library, the jar carries the x86_64 library only")
  else()
    include(ExternalProject)
    set(_orvane_aarch64_dir ${PROJECT_BINARY_DIR}/aarch64)
    set(ORVANE_AARCH64_LIBRARY ${_orvane_aarch64_dir}/libOrvane.so.1)
    string(REPLACE ";" "|" _orvane_jni_dirs "${JNI_INCLUDE_DIRS};${ORVANE_NATIVE_HEADER_DIR}")
    ExternalProject_Add(orvane_aarch64
      SOURCE_DIR ${PROJECT_SOURCE_DIR}
      BINARY_DIR ${_orvane_aarch64_dir}
      PREFIX ${PROJECT_BINARY_DIR}/aarch64-stamps
      LIST_SEPARATOR |
      CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/aarch64-linux-gnu.cmake
        -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
        -DORVANE_LIBRARY_ONLY=ON
        -DORVANE_JNI_INCLUDE_DIRS=${_orvane_jni_dirs}
      INSTALL_COMMAND ""
      # The sources are this tree's: let the inner build decide what is stale.
      BUILD_ALWAYS ON
      BUILD_BYPRODUCTS ${ORVANE_AARCH64_LIBRARY})
    # The natives' header comes from the javac run of this build.
    add_dependencies(orvane_aarch64 orvane_classes)
    list(APPEND ORVANE_PLATFORM_LIBRARIES linux-aarch64 ${ORVANE_AARCH64_LIBRARY})
    list(APPEND ORVANE_PLATFORM_TARGETS orvane_aarch64)
    message(STATUS "aarch64 library: cross built with ${ORVANE_AARCH64_CXX} in ${_orvane_aarch64_dir}")
  endif()
endif()
