# The library's debug information apart from the library: beside every build
# of libOrvane.so.1 a stripped copy (stripped/libOrvane.so.1, the one the jar
# carries) that names its debug file by a .gnu_debuglink, the debug file
# libOrvane.so.1.debug, and a copy of it under debug/.build-id/xx/yyyy.debug,
# where debuggers look for it by the library's build id.
#
# Included from the project: adds the step to the Orvane target. Run with
# cmake -P (OBJCOPY, READELF, LIBRARY, DIR set): makes the files.

if(CMAKE_SCRIPT_MODE_FILE)
  get_filename_component(name ${LIBRARY} NAME)
  set(debug ${DIR}/${name}.debug)
  execute_process(COMMAND ${OBJCOPY} --only-keep-debug ${LIBRARY} ${debug}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "SplitDebug: ${OBJCOPY} --only-keep-debug failed for ${LIBRARY}")
  endif()
  file(MAKE_DIRECTORY ${DIR}/stripped)
  # The link names the debug file by its name; objcopy reads it from the working directory.
  execute_process(
    COMMAND ${OBJCOPY} --strip-debug --strip-unneeded --add-gnu-debuglink=${name}.debug
            ${LIBRARY} ${DIR}/stripped/${name}
    WORKING_DIRECTORY ${DIR} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "SplitDebug: ${OBJCOPY} could not strip ${LIBRARY}")
  endif()
  execute_process(COMMAND ${READELF} -n ${LIBRARY} OUTPUT_VARIABLE notes RESULT_VARIABLE rc)
  if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    message(FATAL_ERROR "SplitDebug: ${LIBRARY} carries no build id")
  endif()
  file(REMOVE_RECURSE ${DIR}/debug)
  configure_file(${debug} ${DIR}/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug COPYONLY)
  return()
endif()

if(NOT CMAKE_OBJCOPY OR NOT CMAKE_READELF)
  message(FATAL_ERROR "objcopy and readelf of the tool chain are needed (Debian: binutils)")
endif()
# A build id on every library, whatever the compiler's default.
target_link_options(Orvane PRIVATE -Wl,--build-id=sha1)
# The library is made in the top of the build tree.
add_custom_command(TARGET Orvane POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DOBJCOPY=${CMAKE_OBJCOPY} -DREADELF=${CMAKE_READELF}
          -DLIBRARY=$<TARGET_FILE:Orvane> -DDIR=${PROJECT_BINARY_DIR}
          -P ${CMAKE_CURRENT_LIST_FILE}
  BYPRODUCTS ${PROJECT_BINARY_DIR}/stripped/libOrvane.so.1
             ${PROJECT_BINARY_DIR}/libOrvane.so.1.debug
  COMMENT "Splitting the debug information off libOrvane.so.1"
  VERBATIM)
