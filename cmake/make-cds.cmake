# cmake -DJAVA=... -DJAR=... -DLIBRARY=... -DARCHIVE=... -DRULES=... -P make-cds.cmake: the class-data
# archive that lets ./orvane start its Java VM faster (the tool's classes mapped from the
# archive instead of read from the jar and verified). One training run of the tool writes it at
# its exit; ARCHIVE.java then names the java that made it, which alone can use it (the launcher
# compares). The run, like the launcher's with the archive, puts the jar on the class path
# rather than running it with -jar, which costs the start the reading of its manifest; the
# manifest's native access comes as an option instead (the build's JDK, 17 or later, knows it),
# as the launch rules (RULES, scripts/launch.properties) give it to the launcher.
# A JDK that cannot make an archive (no base archive) leaves ARCHIVE.java empty, and the tool
# starts as it did without.
file(REMOVE "${ARCHIVE}")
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
# The training run in the UTF-8 locale, so that the tool does not start a second VM for it.
set(ENV{LC_ALL} "${utf8_locale}")
execute_process(
  COMMAND "${JAVA}" -XX:ArchiveClassesAtExit=${ARCHIVE} -Xlog:cds=off -Xlog:cds+dynamic=off
          ${native_access} -D${locale_property}=checked
          -Dorvane.library.path=${LIBRARY} -cp "${JAR}" com.tarn.io.file.tool.Main stat /
  RESULT_VARIABLE rc
  OUTPUT_QUIET ERROR_QUIET)
if(rc EQUAL 0 AND EXISTS "${ARCHIVE}")
  file(WRITE "${ARCHIVE}.java" "${JAVA}\n")
else()
  file(REMOVE "${ARCHIVE}")
  file(WRITE "${ARCHIVE}.java" "")
  message(STATUS "No class-data archive for the tool (${rc}); it starts without one")
endif()
