# The libraries the jar carries: ORVANE_PLATFORM_LIBRARIES holds pairs of the
# platform's folder in the jar and its (stripped) library file,
# ORVANE_PLATFORM_TARGETS the targets that build them.
#
# On an x86_64 host every other machine of cmake/targets.list is cross compiled
# with Debian's cross tool chain in build/<folder>: the same sources, configured
# with cmake/cross-linux.cmake and ORVANE_LIBRARY_ONLY. ORVANE_AARCH64 and
# ORVANE_CROSS (the other machines) take AUTO (build those whose compiler is
# found, and say which are left out), ON (every compiler is required) or OFF.
#
# For each machine built, ORVANE_TARGETS lists its folder and
# ORVANE_TARGET_<folder>_<column> holds its columns of the list (TRIPLET,
# DEBARCH, QEMU, GLIBC, JVM) and LIBRARY, the unstripped library the tests use.

set(ORVANE_AARCH64 AUTO CACHE STRING "Cross build the aarch64 library for the jar: AUTO, ON or OFF")
set_property(CACHE ORVANE_AARCH64 PROPERTY STRINGS AUTO ON OFF)
set(ORVANE_CROSS AUTO CACHE STRING
  "Cross build the jar's libraries for the other machines of cmake/targets.list: AUTO, ON or OFF")
set_property(CACHE ORVANE_CROSS PROPERTY STRINGS AUTO ON OFF)

string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" _orvane_processor)
if(_orvane_processor MATCHES "^(x86_64|amd64)$")
  set(ORVANE_HOST_PLATFORM linux-x86_64)
elseif(_orvane_processor MATCHES "^(aarch64|arm64)$")
  set(ORVANE_HOST_PLATFORM linux-aarch64)
else()
  set(ORVANE_HOST_PLATFORM linux-${_orvane_processor})
endif()
string(REGEX REPLACE "^linux-" "" ORVANE_HOST_FOLDER ${ORVANE_HOST_PLATFORM})

file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/targets.list _orvane_lines REGEX "^[a-z0-9_]+ ")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/targets.list)

set(ORVANE_PLATFORM_LIBRARIES ${ORVANE_HOST_PLATFORM} ${PROJECT_BINARY_DIR}/stripped/libOrvane.so.1)
set(ORVANE_PLATFORM_TARGETS Orvane)
set(ORVANE_TARGETS)
set(ORVANE_AARCH64_LIBRARY)
set(_orvane_left_out)
include(ExternalProject)
string(REPLACE ";" "|" _orvane_jni_dirs "${JNI_INCLUDE_DIRS};${ORVANE_NATIVE_HEADER_DIR}")

foreach(line IN LISTS _orvane_lines)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(GET fields 0 folder)
  set(columns TRIPLET DEBARCH COMPILER QEMU GLIBC JVM)
  foreach(k RANGE 1 6)
    list(GET fields ${k} value)
    math(EXPR c "${k} - 1")
    list(GET columns ${c} column)
    set(ORVANE_TARGET_${folder}_${column} ${value})
  endforeach()

  if(folder STREQUAL ORVANE_HOST_FOLDER)
    set(ORVANE_TARGET_${folder}_LIBRARY $<TARGET_FILE:Orvane>)
    list(APPEND ORVANE_TARGETS ${folder})
    continue()
  endif()
  # Cross builds are made from an x86_64 host only.
  if(NOT ORVANE_HOST_FOLDER STREQUAL x86_64)
    continue()
  endif()
  set(switch ${ORVANE_CROSS})
  if(folder STREQUAL aarch64)
    set(switch ${ORVANE_AARCH64})
  endif()
  if(switch STREQUAL OFF)
    continue()
  endif()
  set(triplet ${ORVANE_TARGET_${folder}_TRIPLET})
  find_program(ORVANE_CXX_${folder} ${triplet}-g++)
  if(NOT ORVANE_CXX_${folder})
    set(why "${triplet}-g++ not found (Debian: ${ORVANE_TARGET_${folder}_COMPILER})")
    if(switch STREQUAL ON)
      message(FATAL_ERROR "${folder} is to be built but ${why}")
    endif()
    list(APPEND _orvane_left_out "${folder}: ${why}")
    continue()
  endif()

  set(dir ${PROJECT_BINARY_DIR}/${folder})
  ExternalProject_Add(orvane_${folder}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${dir}
    PREFIX ${PROJECT_BINARY_DIR}/${folder}-stamps
    LIST_SEPARATOR |
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/cross-linux.cmake
      -DORVANE_CROSS_TRIPLET=${triplet}
      -DORVANE_CROSS_PROCESSOR=${folder}
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DORVANE_LIBRARY_ONLY=ON
      -DORVANE_JNI_INCLUDE_DIRS=${_orvane_jni_dirs}
    INSTALL_COMMAND ""
    # The sources are this tree's: let the inner build decide what is stale.
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${dir}/libOrvane.so.1 ${dir}/stripped/libOrvane.so.1)
  # The natives' header comes from the javac run of this build.
  add_dependencies(orvane_${folder} orvane_classes)
  set(ORVANE_TARGET_${folder}_LIBRARY ${dir}/libOrvane.so.1)
  list(APPEND ORVANE_TARGETS ${folder})
  list(APPEND ORVANE_PLATFORM_LIBRARIES linux-${folder} ${dir}/stripped/libOrvane.so.1)
  list(APPEND ORVANE_PLATFORM_TARGETS orvane_${folder})
  if(folder STREQUAL aarch64)
    set(ORVANE_AARCH64_LIBRARY ${dir}/libOrvane.so.1)
  endif()
endforeach()

list(JOIN ORVANE_TARGETS " " _orvane_built)
message(STATUS "The jar's libraries: ${_orvane_built}")
foreach(why IN LISTS _orvane_left_out)
  message(WARNING "Left out of the jar: ${why}")
endforeach()

# The debug files of every library the jar carries, by build id: cmake --install
# --component debug puts them under lib/debug/.build-id, where debuggers look.
foreach(folder IN LISTS ORVANE_TARGETS)
  if(folder STREQUAL ORVANE_HOST_FOLDER)
    set(dir ${PROJECT_BINARY_DIR})
  else()
    set(dir ${PROJECT_BINARY_DIR}/${folder})
  endif()
  install(DIRECTORY ${dir}/debug/ DESTINATION ${CMAKE_INSTALL_LIBDIR}/debug
    COMPONENT debug EXCLUDE_FROM_ALL)
endforeach()
