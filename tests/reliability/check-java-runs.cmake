# Every registered test that starts a java launcher starts it under the JNI
# checker with its warnings failing the run: through tests/support/run-java.sh,
# or with -Xcheck:jni and a test of the output for "WARNING" lines of its own.
#
# A test starts a JVM when a word of its command is the java launcher, or when
# a script of its command (or a script that one sources) holds a line that
# runs java: "$SOME_JAVA ...", ".../bin/java ...", or java in command position.
# The test is checked when run-java.sh is among its words; a script is checked
# when it routes its runs through run-java.sh, or when each of its java lines
# carries -Xcheck:jni and the script looks for "WARNING" lines.
#
#   cmake -DBUILD_DIR=<build> -DCTEST=<ctest> -DJAVA=<java> -P check-java-runs.cmake

execute_process(COMMAND ${CTEST} --test-dir ${BUILD_DIR} --show-only=json-v1
  OUTPUT_VARIABLE json RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ctest --show-only failed: ${rc}")
endif()

# read_lines(<file> <out-var>): the file's lines as a list, with ";", "[" and "]"
# (which a CMake list would take apart) written as <SC>, <LB> and <RB>.
function(read_lines file out)
  file(READ "${file}" content)
  string(REPLACE ";" "<SC>" content "${content}")
  string(REPLACE "[" "<LB>" content "${content}")
  string(REPLACE "]" "<RB>" content "${content}")
  string(REPLACE "\n" ";" content "${content}")
  set(${out} "${content}" PARENT_SCOPE)
endfunction()

# script_verdict(<script> <out-var>): NONE (starts no JVM), CHECKED or UNCHECKED.
function(script_verdict script out)
  get_filename_component(dir "${script}" DIRECTORY)
  set(texts "${script}")
  read_lines("${script}" lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(\\.|source)[ \t]" AND line MATCHES "([A-Za-z0-9_.-]+\\.sh)")
      if(EXISTS "${dir}/${CMAKE_MATCH_1}")
        list(APPEND texts "${dir}/${CMAKE_MATCH_1}")
      endif()
    endif()
  endforeach()
  set(launches FALSE)
  set(bare FALSE)        # a java line without -Xcheck:jni
  set(routed FALSE)      # the script goes through run-java.sh
  set(warnings FALSE)    # the script looks for the checker's warnings
  foreach(text IN LISTS texts)
    read_lines("${text}" lines)
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*#")
        continue()
      endif()
      if(line MATCHES "run-java\\.sh|RUN_JAVA")
        set(routed TRUE)
      endif()
      if(line MATCHES "WARNING")
        set(warnings TRUE)
      endif()
      if(line MATCHES "\\$\\{?[A-Za-z_]*JAVA\\}?\"?[ \t]" OR line MATCHES "/bin/java\"?[ \t]"
         OR line MATCHES "(^[ \t]*|<SC>[ \t]*|[ \t][|&]+[ \t]*|\\([ \t]*|exec[ \t]+)java[ \t]")
        if(NOT line MATCHES "run-java\\.sh|RUN_JAVA|JAVAC")
          set(launches TRUE)
          if(NOT line MATCHES "-Xcheck:jni")
            set(bare TRUE)
          endif()
        endif()
      endif()
    endforeach()
  endforeach()
  if(NOT launches)
    set(${out} NONE PARENT_SCOPE)
  elseif(routed OR (NOT bare AND warnings))
    set(${out} CHECKED PARENT_SCOPE)
  else()
    set(${out} UNCHECKED PARENT_SCOPE)
  endif()
endfunction()

string(JSON count LENGTH "${json}" tests)
math(EXPR last "${count} - 1")
set(unchecked)
set(checked_runs 0)
foreach(i RANGE ${last})
  string(JSON name GET "${json}" tests ${i} name)
  string(JSON words ERROR_VARIABLE no_command LENGTH "${json}" tests ${i} command)
  if(no_command OR words EQUAL 0)
    continue()
  endif()
  math(EXPR last_word "${words} - 1")
  set(verdict NONE)
  foreach(w RANGE ${last_word})
    string(JSON word GET "${json}" tests ${i} command ${w})
    get_filename_component(base "${word}" NAME)
    if(base STREQUAL "run-java.sh")
      set(verdict CHECKED)
      break()
    elseif(word MATCHES "^-")
      continue()
    elseif(word STREQUAL JAVA OR base STREQUAL "java")
      set(verdict UNCHECKED)
    elseif(EXISTS "${word}" AND NOT IS_DIRECTORY "${word}")
      file(READ "${word}" head LIMIT 2)
      if(head MATCHES "^#!")
        script_verdict("${word}" v)
        if(NOT v STREQUAL NONE)
          set(verdict ${v})
        endif()
      endif()
    endif()
  endforeach()
  if(verdict STREQUAL UNCHECKED)
    list(APPEND unchecked ${name})
  elseif(verdict STREQUAL CHECKED)
    math(EXPR checked_runs "${checked_runs} + 1")
  endif()
endforeach()

if(unchecked)
  list(JOIN unchecked "\n  " text)
  message(FATAL_ERROR "tests that start a JVM outside the JNI checker:\n  ${text}")
endif()
message(STATUS "${checked_runs} of ${count} tests start JVMs, all under the JNI checker")
