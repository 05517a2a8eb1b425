# Writes the checksum files of a Maven repository's artifacts, as Maven writes them: beside
# NAME, NAME.sha1 and NAME.md5, each holding the lower-case hexadecimal digest and nothing else.
#   cmake -DOUTPUT_DIR=<dir> -DFILES=<source>=<name>,... -P maven-checksums.cmake
string(REPLACE "," ";" _files "${FILES}")
file(MAKE_DIRECTORY "${OUTPUT_DIR}")
foreach(_pair IN LISTS _files)
  string(FIND "${_pair}" "=" _at REVERSE)
  string(SUBSTRING "${_pair}" 0 ${_at} _source)
  math(EXPR _at "${_at} + 1")
  string(SUBSTRING "${_pair}" ${_at} -1 _name)
  foreach(_algorithm SHA1 MD5)
    file(${_algorithm} "${_source}" _digest)
    string(TOLOWER "${_algorithm}" _extension)
    file(WRITE "${OUTPUT_DIR}/${_name}.${_extension}" "${_digest}")
  endforeach()
endforeach()
