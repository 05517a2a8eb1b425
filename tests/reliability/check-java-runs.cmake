# Every registered test runs its command through tests/support/jni-checked.sh, which puts every
# JVM the command starts, in whatever way, under the JNI checker and fails the test on one of
# its warnings (orvane_add_test does so; a test registered another way must too).
#
#   cmake -DBUILD_DIR=<build> -DCTEST=<ctest> -P check-java-runs.cmake

execute_process(COMMAND ${CTEST} --test-dir ${BUILD_DIR} --show-only=json-v1
  OUTPUT_VARIABLE json RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ctest --show-only failed: ${rc}")
endif()
string(JSON count LENGTH "${json}" tests)
math(EXPR last "${count} - 1")
set(outside)
foreach(i RANGE ${last})
  string(JSON name GET "${json}" tests ${i} name)
  string(JSON first ERROR_VARIABLE no_command GET "${json}" tests ${i} command 0)
  get_filename_component(base "${first}" NAME)
  if(no_command OR NOT base STREQUAL "jni-checked.sh")
    list(APPEND outside ${name})
  endif()
endforeach()
if(outside)
  list(JOIN outside "\n  " text)
  message(FATAL_ERROR "tests whose JVMs would run outside the JNI checker:\n  ${text}")
endif()
message(STATUS "all ${count} tests run under jni-checked.sh")
