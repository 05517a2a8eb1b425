# cmake -P make-jar.cmake: builds a jar that is the same, byte for byte, on every build of the
# same inputs. Every entry carries one time, SOURCE_DATE_EPOCH if set, else the time of the last
# commit of SOURCE_DIR, else the earliest a jar holds; the entries follow in the order of their
# names.
#
#   -DJAR=<jar tool>  -DOUTPUT=<jar to write>  -DSTAGE=<empty scratch directory>
#   -DSOURCE_DIR=<the git work tree the time comes from>
#   -DMANIFEST=<manifest file>          optional; without it the jar tool writes a plain one
#   -DARCHIVES=<jar>|<jar>...           optional; their entries, less their manifests
#   -DTREES=<dir>|<dir>...              optional; every file under each, by its relative name
#   -DFILES=<entry>=<file>|...          optional; single files under the given entry names

foreach(var JAR OUTPUT STAGE SOURCE_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "make-jar.cmake: ${var} is not set")
  endif()
endforeach()

# ---- the time of every entry
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  find_program(GIT git)
  set(epoch "")
  if(GIT)
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      set(epoch "")
    endif()
  endif()
  # Sources without their history (an unpacked archive) still build the same jar every time.
  if(epoch STREQUAL "")
    message(STATUS "make-jar.cmake: no SOURCE_DATE_EPOCH and no commit in ${SOURCE_DIR}: "
      "the entries carry 1980-01-01")
    set(epoch 0)
  endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "make-jar.cmake: SOURCE_DATE_EPOCH is not a count of seconds: ${epoch}")
endif()
# Zip entries count time from 1980 on; the jar tool takes nothing earlier than 1980-01-01T00:00:02Z.
if(epoch LESS 315532802)
  set(epoch 315532802)
endif()
# string(TIMESTAMP) formats only the current time unless SOURCE_DATE_EPOCH says otherwise.
set(saved "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
string(TIMESTAMP date "%Y-%m-%dT%H:%M:%SZ" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved}")

# ---- the entries, gathered in the scratch directory
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
if(DEFINED ARCHIVES AND NOT ARCHIVES STREQUAL "")
  string(REPLACE "|" ";" archives "${ARCHIVES}")
  foreach(archive IN LISTS archives)
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${archive}
      WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "make-jar.cmake: cannot unpack ${archive}")
    endif()
  endforeach()
  file(REMOVE ${STAGE}/META-INF/MANIFEST.MF)
endif()
if(DEFINED TREES AND NOT TREES STREQUAL "")
  string(REPLACE "|" ";" trees "${TREES}")
  foreach(tree IN LISTS trees)
    file(COPY ${tree}/ DESTINATION ${STAGE})
  endforeach()
endif()
if(DEFINED FILES AND NOT FILES STREQUAL "")
  string(REPLACE "|" ";" files "${FILES}")
  foreach(pair IN LISTS files)
    if(NOT pair MATCHES "^([^=]+)=(.+)$")
      message(FATAL_ERROR "make-jar.cmake: not <entry>=<file>: ${pair}")
    endif()
    configure_file(${CMAKE_MATCH_2} ${STAGE}/${CMAKE_MATCH_1} COPYONLY)
  endforeach()
endif()

# Files only, by name (file(GLOB) sorts them): the jar tool adds them in the order given, and a
# directory given to it would add its entries in the order the file system lists them.
file(GLOB_RECURSE entries RELATIVE ${STAGE} ${STAGE}/*)
list(SORT entries)
list(REMOVE_ITEM entries META-INF/MANIFEST.MF)
if(NOT entries)
  message(FATAL_ERROR "make-jar.cmake: nothing to put in ${OUTPUT}")
endif()

set(manifest_args)
if(DEFINED MANIFEST AND NOT MANIFEST STREQUAL "")
  set(manifest_args --manifest ${MANIFEST})
endif()
file(REMOVE ${OUTPUT}.tmp)
execute_process(
  COMMAND ${JAR} --create --file ${OUTPUT}.tmp --date ${date} ${manifest_args} ${entries}
  WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make-jar.cmake: the jar tool failed for ${OUTPUT}")
endif()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
