#!/bin/bash
# A real consumer of the Maven artifacts: cmake --install into a temporary prefix, then Debian's
# Maven builds a project that depends on com.tarn:orvane:VERSION from the installed repository,
# with every other repository mirrored to Debian's own (/usr/share/maven-repo), so nothing is
# fetched from the network. The Orvane artifacts are resolved with their checksums checked
# (policy fail). Its JUnit 4 tests read a real file's triplets and the errno of a missing one.
#
# Environment: CMAKE, MVN, ORVANE_BUILD (the build tree), ORVANE_VERSION, ORVANE_DATADIR (share/
# under the prefix, as configured), DEBIAN_MAVEN_REPO.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
require_mvn
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$CMAKE" --install "$ORVANE_BUILD" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log" >&2; fail "cmake --install"; }
# The layout of Debian's maven-repo-helper: the version's files, the jar a link to the one in
# share/java, and the "debian" version beside it.
share=$tmp/prefix/$ORVANE_DATADIR
repo=$share/maven-repo
dir=$repo/com/tarn/orvane
base=orvane-$ORVANE_VERSION
for f in "$ORVANE_VERSION/$base.pom" "$ORVANE_VERSION/$base-sources.jar" \
        "$ORVANE_VERSION/$base-javadoc.jar" debian/orvane-debian.pom; do
    [ -f "$dir/$f" ] && [ ! -L "$dir/$f" ] || fail "not installed as a file: $dir/$f"
done
for f in "$ORVANE_VERSION/$base.jar" debian/orvane-debian.jar ../../../../java/$base.jar; do
    [ -L "$dir/$f" ] && [ "$dir/$f" -ef "$share/java/orvane.jar" ] ||
        fail "$dir/$f is no link to share/java/orvane.jar"
done
case $(readlink "$dir/$ORVANE_VERSION/$base.jar") in
    /*) fail "the jar's link is absolute, so the tree cannot move" ;;
esac
grep -q '<version>debian</version>' "$dir/debian/orvane-debian.pom" ||
    fail "the debian pom does not carry the version debian"
# Beside every artifact its checksums, as Maven's install writes them: the bare digest.
for f in "$ORVANE_VERSION/$base.pom" "$ORVANE_VERSION/$base.jar" "$ORVANE_VERSION/$base-sources.jar" \
        "$ORVANE_VERSION/$base-javadoc.jar" debian/orvane-debian.pom debian/orvane-debian.jar; do
    for sum in sha1 md5; do
        [ -f "$dir/$f.$sum" ] || fail "no $f.$sum"
        expected=$(${sum}sum <"$dir/$f" | cut -d' ' -f1)
        [ "$(cat "$dir/$f.$sum")" = "$expected" ] ||
            fail "$f.$sum holds '$(cat "$dir/$f.$sum")', not the file's digest $expected"
    done
done

cat >"$tmp/settings.xml" <<SETTINGS
<settings xmlns="http://maven.apache.org/SETTINGS/1.0.0">
  <localRepository>$tmp/local-repo</localRepository>
  <offline>false</offline>
  <mirrors>
    <mirror>
      <id>debian</id>
      <mirrorOf>*,!orvane</mirrorOf>
      <url>file://$DEBIAN_MAVEN_REPO</url>
    </mirror>
  </mirrors>
  <profiles>
    <profile>
      <id>orvane</id>
      <repositories>
        <repository>
          <id>orvane</id>
          <url>file://$repo</url>
          <releases><checksumPolicy>fail</checksumPolicy></releases>
          <snapshots><enabled>false</enabled></snapshots>
        </repository>
        <!-- Debian's repository, through the mirror, keeps no checksums. -->
        <repository>
          <id>central</id>
          <url>file://$DEBIAN_MAVEN_REPO</url>
          <releases><checksumPolicy>ignore</checksumPolicy></releases>
          <snapshots><enabled>false</enabled></snapshots>
        </repository>
      </repositories>
      <pluginRepositories>
        <pluginRepository>
          <id>central</id>
          <url>file://$DEBIAN_MAVEN_REPO</url>
          <releases><checksumPolicy>ignore</checksumPolicy></releases>
          <snapshots><enabled>false</enabled></snapshots>
        </pluginRepository>
      </pluginRepositories>
    </profile>
  </profiles>
  <activeProfiles><activeProfile>orvane</activeProfile></activeProfiles>
</settings>
SETTINGS

cp -r "$here/consumer" "$tmp/consumer"
echo data >"$tmp/file"
chmod 0640 "$tmp/file"

start=$(date +%s)
status=0
"$MVN" -B -s "$tmp/settings.xml" -f "$tmp/consumer/pom.xml" \
    -Dorvane.version="$ORVANE_VERSION" -Dorvane.test.file="$tmp/file" package \
    >"$tmp/mvn.log" 2>&1 || status=$?
echo "mvn package: $(($(date +%s) - start)) s"
if [ "$status" != 0 ]; then
    cat "$tmp/mvn.log" >&2
    fail "mvn package exited with $status"
fi
grep -q 'Tests run: 2, Failures: 0, Errors: 0, Skipped: 0' "$tmp/mvn.log" ||
    { cat "$tmp/mvn.log" >&2; fail "the consumer's test did not run and pass"; }
# The orvane repository is checked strictly; a checksum Maven could not verify would also warn.
if grep -i 'checksum' "$tmp/mvn.log"; then
    fail "Maven could not verify a checksum"
fi
# Every artifact came from one of the two file repositories.
if grep -E '^\[INFO\] Download(ing|ed) from' "$tmp/mvn.log" | grep -v ': file://'; then
    fail "Maven fetched from somewhere else"
fi
# The tests' VM runs under -Xcheck:jni; whatever it printed is in the log or in the reports.
if grep -rhE '(^|Stream .)WARNING|Corrupted STDOUT' "$tmp/mvn.log" \
        "$tmp/consumer/target/surefire-reports"; then
    fail "the JNI checker or the VM wrote to the native streams"
fi
[ -f "$tmp/consumer/target/orvane-consumer-1.jar" ] || fail "no consumer jar"
resolved=$tmp/local-repo/com/tarn/orvane/$ORVANE_VERSION/orvane-$ORVANE_VERSION.jar
cmp -s "$resolved" "$ORVANE_BUILD/maven/orvane-$ORVANE_VERSION.jar" ||
    fail "Maven resolved another jar than the build's"
echo "the consumer built and its test passed"
