# cmake -DJAVA=... -DJAR=... -DLIBRARY=... -DARCHIVE=... -DRULES=... -P make-cds.cmake: the
# start-up archive that lets ./orvane start its Java VM faster: the tool's classes, and the
# JDK's that they use, mapped from the archive instead of read from the jar and verified. The
# build makes it for its JDK, and ./orvane on the first run of another JDK for that one.
#
# One training run of the tool (Training: a status read, and chmod -R and chown -R over a small
# tree, whose classes (the walk, the mode rule, the user look-up) a status read never loads)
# shows what to archive. A JDK of 24 or later records it and makes an AOT cache of it (classes
# loaded and linked, and their constant pools resolved); an older one lists the classes it
# loads, and a class-data archive is dumped from the list.
#
# ARCHIVE.java is the record of what was made, two lines: the java that made it (its real
# path), which alone can use it (the launcher compares), and its kind: aot, cds, or none where
# the JDK could not make one and the tool starts without. The runs, like the launcher's with the
# archive, put the jar on the class path rather than running it with -jar, which costs the start
# the reading of its manifest. An AOT cache is made with the launchers' VM options (vm.options
# and vm.options.aot) and the manifest's native access as an option, as the launch rules (RULES,
# scripts/launch.properties) give them to the launcher, which the runs must match for the cache
# to be used; a class-data archive without the native access, which JDKs before 24 do not ask
# for and which would cost them the archived module graph. JDKs before 17 get none: the
# launcher's options for an archive would be unknown to them.
file(REMOVE "${ARCHIVE}" "${ARCHIVE}.java")
set(work "${ARCHIVE}.training")
file(REMOVE_RECURSE "${work}")
# launch_rule(KEY VAR): the value of KEY in the launch rules, as a list of its words.
function(launch_rule key var)
  string(REPLACE "." "\\." pattern "${key}")
  file(STRINGS "${RULES}" line REGEX "^${pattern}=")
  string(LENGTH "${key}=" prefix)
  string(SUBSTRING "${line}" ${prefix} -1 value)
  separate_arguments(value UNIX_COMMAND "${value}")
  set(${var} "${value}" PARENT_SCOPE)
endfunction()
launch_rule(native.access native_access)
launch_rule(vm.options vm_options)
launch_rule(vm.options.aot vm_options_aot)
list(APPEND vm_options_aot ${vm_options})
launch_rule(locale.property locale_property)
launch_rule(utf8.locale utf8_locale)
file(MAKE_DIRECTORY "${work}/tree/d")
file(TOUCH "${work}/tree/f" "${work}/tree/d/g")
file(CREATE_LINK f "${work}/tree/l" SYMBOLIC)
# The runs in a UTF-8 locale, so that the tool does not start a second VM for them, and without
# the options a user's environment gives every VM.
set(ENV{LC_ALL} "${utf8_locale}")
unset(ENV{JAVA_TOOL_OPTIONS})
unset(ENV{JDK_JAVA_OPTIONS})
unset(ENV{_JAVA_OPTIONS})
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(training com.tarn.io.file.tool.Training stat / --then chmod -R u+w ${work}/tree
    --then chown -R ${uid} ${work}/tree)
set(tool_options -D${locale_property}=checked -Dorvane.library.path=${LIBRARY} -cp ${JAR})

# The JDK's version: 1.8 for 8, then 9, 10 and so on.
execute_process(COMMAND "${JAVA}" -XshowSettings:properties -version
  ERROR_VARIABLE settings OUTPUT_QUIET RESULT_VARIABLE rc)
set(version 0)
if(rc EQUAL 0 AND settings MATCHES "java\\.specification\\.version = ([0-9]+)")
  set(version ${CMAKE_MATCH_1})
endif()

set(kind none)
if(version GREATER_EQUAL 24)
  execute_process(
    COMMAND "${JAVA}" -XX:AOTMode=record -XX:AOTConfiguration=${work}/orvane.aotconf
            ${vm_options_aot} ${native_access} ${tool_options} ${training}
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    execute_process(
      COMMAND "${JAVA}" -XX:AOTMode=create -XX:AOTConfiguration=${work}/orvane.aotconf
              -XX:AOTCache=${ARCHIVE} ${vm_options_aot} ${native_access} ${tool_options}
      RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  endif()
  set(made aot)
elseif(version GREATER_EQUAL 17)
  execute_process(
    COMMAND "${JAVA}" -XX:DumpLoadedClassList=${work}/classes.txt ${tool_options} ${training}
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    execute_process(
      COMMAND "${JAVA}" -Xshare:dump -XX:SharedClassListFile=${work}/classes.txt
              -XX:SharedArchiveFile=${ARCHIVE} -Xlog:cds=off -cp "${JAR}"
      RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  endif()
  set(made cds)
else()
  set(rc "JDK ${version}")
endif()
file(REMOVE_RECURSE "${work}")
if(rc EQUAL 0 AND EXISTS "${ARCHIVE}")
  set(kind ${made})
else()
  file(REMOVE "${ARCHIVE}")
  message(STATUS "No start-up archive for the tool (${rc}); it starts without one")
endif()
get_filename_component(real_java "${JAVA}" REALPATH)
file(WRITE "${ARCHIVE}.java" "${real_java}\n${kind}\n")
