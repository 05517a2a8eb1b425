# cmake -DJAVA=... -DJAR=... -DLIBRARY=... -DARCHIVE=... -DRULES=... -P make-cds.cmake: the class-data
# archive that lets ./orvane start its Java VM faster (the tool's classes, and the JDK's that
# they use, mapped from the archive instead of read from the jar and verified). Training runs
# of the tool list the classes they load: a status read, and chmod -R and chown -R over a small
# tree, whose classes (the walk, the mode rule, the user look-up) a status read never loads; the
# archive is then dumped from the lists merged. ARCHIVE.java names the java that made it, which
# alone can use it (the launcher compares). The runs, like the launcher's with the archive, put
# the jar on the class path rather than running it with -jar, which costs the start the reading
# of its manifest; the manifest's native access comes as an option instead (the build's JDK,
# 17 or later, knows it), as the launch rules (RULES, scripts/launch.properties) give it to the
# launcher. A JDK that cannot make an archive leaves ARCHIVE.java empty, and the
# tool starts as it did without.
file(REMOVE "${ARCHIVE}")
set(work "${ARCHIVE}.training")
file(REMOVE_RECURSE "${work}")
# launch_rule(KEY VAR): the value of KEY in the launch rules.
function(launch_rule key var)
  string(REPLACE "." "\\." pattern "${key}")
  file(STRINGS "${RULES}" line REGEX "^${pattern}=")
  string(LENGTH "${key}=" prefix)
  string(SUBSTRING "${line}" ${prefix} -1 value)
  set(${var} "${value}" PARENT_SCOPE)
endfunction()
launch_rule(native.access native_access)
separate_arguments(native_access UNIX_COMMAND "${native_access}")
launch_rule(locale.property locale_property)
launch_rule(utf8.locale utf8_locale)
file(MAKE_DIRECTORY "${work}/tree/d")
file(TOUCH "${work}/tree/f" "${work}/tree/d/g")
file(CREATE_LINK f "${work}/tree/l" SYMBOLIC)
# The runs in a UTF-8 locale, so that the tool does not start a second VM for them.
set(ENV{LC_ALL} "${utf8_locale}")
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(rc 0)
set(n 0)
file(WRITE "${work}/classes.txt" "")
foreach(training "stat;/" "chmod;-R;u+w;${work}/tree" "chown;-R;${uid};${work}/tree")
  math(EXPR n "${n} + 1")
  if(rc EQUAL 0)
    execute_process(
      COMMAND "${JAVA}" -XX:DumpLoadedClassList=${work}/classes${n}.txt
              ${native_access} -D${locale_property}=checked
              -Dorvane.library.path=${LIBRARY} -cp "${JAR}" com.tarn.io.file.tool.Main
              ${training}
      RESULT_VARIABLE rc
      OUTPUT_QUIET ERROR_QUIET)
    if(rc EQUAL 0)
      # The lists one after the other: the dump takes a class listed twice once.
      file(READ "${work}/classes${n}.txt" classes)
      file(APPEND "${work}/classes.txt" "${classes}")
    endif()
  endif()
endforeach()
if(rc EQUAL 0)
  execute_process(
    COMMAND "${JAVA}" -Xshare:dump -XX:SharedClassListFile=${work}/classes.txt
            -XX:SharedArchiveFile=${ARCHIVE} -Xlog:cds=off -cp "${JAR}"
    RESULT_VARIABLE rc
    OUTPUT_QUIET ERROR_QUIET)
endif()
file(REMOVE_RECURSE "${work}")
if(rc EQUAL 0 AND EXISTS "${ARCHIVE}")
  file(WRITE "${ARCHIVE}.java" "${JAVA}\n")
else()
  file(REMOVE "${ARCHIVE}")
  file(WRITE "${ARCHIVE}.java" "")
  message(STATUS "No class-data archive for the tool (${rc}); it starts without one")
endif()
