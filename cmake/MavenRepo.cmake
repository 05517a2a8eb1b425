# cmake --install: the Maven artifacts as a Maven repository under share/maven-repo, in the
# layout of Debian's maven-repo-helper: the version's directory with the pom, the sources and
# the Javadoc jar, and the jar as a link to share/java/orvane.jar; a "debian" version beside it
# whose pom and jar link stand for whichever version is installed; and share/java/orvane-VERSION.jar
# as a link to orvane.jar. Beside every artifact of both versions lie its .sha1 and .md5, as
# Maven's own install leaves them, so that a consumer can check what it resolves.

string(REPLACE "." "/" _orvane_group_dir ${ORVANE_MAVEN_GROUP})
set(ORVANE_MAVEN_REPO_DIR ${CMAKE_INSTALL_DATADIR}/maven-repo)
set(_orvane_artifact_dir ${ORVANE_MAVEN_REPO_DIR}/${_orvane_group_dir}/${ORVANE_MAVEN_ARTIFACT})
set(_orvane_version_dir ${_orvane_artifact_dir}/${PROJECT_VERSION})
set(_orvane_debian_dir ${_orvane_artifact_dir}/debian)

# The links, made in the build tree and installed as links.
set(_orvane_links ${PROJECT_BINARY_DIR}/install-files/maven-links)
file(MAKE_DIRECTORY ${_orvane_links}/version ${_orvane_links}/debian)
file(RELATIVE_PATH _orvane_to_jar
  /${_orvane_version_dir} /${CMAKE_INSTALL_DATADIR}/java/orvane.jar)
file(CREATE_LINK ${_orvane_to_jar} ${_orvane_links}/version/${ORVANE_MAVEN_BASE}.jar SYMBOLIC)
file(CREATE_LINK ${_orvane_to_jar} ${_orvane_links}/debian/${ORVANE_MAVEN_ARTIFACT}-debian.jar
  SYMBOLIC)
file(CREATE_LINK orvane.jar ${_orvane_links}/${ORVANE_MAVEN_BASE}.jar SYMBOLIC)

install(FILES ${ORVANE_POM} ${ORVANE_SOURCES_JAR} ${ORVANE_JAVADOC_JAR}
  ${_orvane_links}/version/${ORVANE_MAVEN_BASE}.jar
  DESTINATION ${_orvane_version_dir})
install(FILES ${ORVANE_DEBIAN_POM} ${_orvane_links}/debian/${ORVANE_MAVEN_ARTIFACT}-debian.jar
  DESTINATION ${_orvane_debian_dir})
install(FILES ${_orvane_links}/${ORVANE_MAVEN_BASE}.jar DESTINATION ${CMAKE_INSTALL_DATADIR}/java)

# The checksums, made in the build tree from the files the artifacts are (the jar links hold
# orvane.jar's bytes) and installed beside them.
set(_orvane_sums ${PROJECT_BINARY_DIR}/install-files/maven-checksums)
set(_orvane_version_sums)
set(_orvane_debian_sums)
foreach(_ext sha1 md5)
  foreach(_name ${ORVANE_MAVEN_BASE}.pom ${ORVANE_MAVEN_BASE}.jar ${ORVANE_MAVEN_BASE}-sources.jar
                ${ORVANE_MAVEN_BASE}-javadoc.jar)
    list(APPEND _orvane_version_sums ${_orvane_sums}/version/${_name}.${_ext})
  endforeach()
  foreach(_name ${ORVANE_MAVEN_ARTIFACT}-debian.pom ${ORVANE_MAVEN_ARTIFACT}-debian.jar)
    list(APPEND _orvane_debian_sums ${_orvane_sums}/debian/${_name}.${_ext})
  endforeach()
endforeach()
get_filename_component(_orvane_sources_name ${ORVANE_SOURCES_JAR} NAME)
get_filename_component(_orvane_javadoc_name ${ORVANE_JAVADOC_JAR} NAME)
get_filename_component(_orvane_debian_pom_name ${ORVANE_DEBIAN_POM} NAME)
add_custom_command(
  OUTPUT ${_orvane_version_sums} ${_orvane_debian_sums}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT_DIR=${_orvane_sums}/version
          "-DFILES=${ORVANE_POM}=${ORVANE_MAVEN_BASE}.pom,${ORVANE_JAR}=${ORVANE_MAVEN_BASE}.jar,${ORVANE_SOURCES_JAR}=${_orvane_sources_name},${ORVANE_JAVADOC_JAR}=${_orvane_javadoc_name}"
          -P ${PROJECT_SOURCE_DIR}/cmake/maven-checksums.cmake
  COMMAND ${CMAKE_COMMAND} -DOUTPUT_DIR=${_orvane_sums}/debian
          "-DFILES=${ORVANE_DEBIAN_POM}=${_orvane_debian_pom_name},${ORVANE_JAR}=${ORVANE_MAVEN_ARTIFACT}-debian.jar"
          -P ${PROJECT_SOURCE_DIR}/cmake/maven-checksums.cmake
  DEPENDS ${ORVANE_POM} ${ORVANE_DEBIAN_POM} ${ORVANE_JAR} ${ORVANE_SOURCES_JAR}
          ${ORVANE_JAVADOC_JAR} ${PROJECT_SOURCE_DIR}/cmake/maven-checksums.cmake
  COMMENT "Writing the Maven repository's checksums"
  VERBATIM)
add_custom_target(orvane_maven_checksums ALL DEPENDS ${_orvane_version_sums} ${_orvane_debian_sums})
add_dependencies(orvane_maven_checksums orvane_jar orvane_maven_artifacts)
install(FILES ${_orvane_version_sums} DESTINATION ${_orvane_version_dir})
install(FILES ${_orvane_debian_sums} DESTINATION ${_orvane_debian_dir})
