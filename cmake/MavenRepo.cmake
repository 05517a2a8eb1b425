# cmake --install: the Maven artifacts as a Maven repository under share/maven-repo, in the
# layout of Debian's maven-repo-helper: the version's directory with the pom, the sources and
# the Javadoc jar, and the jar as a link to share/java/orvane.jar; a "debian" version beside it
# whose pom and jar link stand for whichever version is installed; and share/java/orvane-VERSION.jar
# as a link to orvane.jar.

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
