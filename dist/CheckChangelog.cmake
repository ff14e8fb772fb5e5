# cmake -DCHANGELOG=debian/changelog -DVERSION=x.y.z -P CheckChangelog.cmake
# Fails unless the newest entry of the Debian changelog is of VERSION (the
# project() version, the one place the version is set): dpkg takes the
# package's version from there.
file(STRINGS "${CHANGELOG}" first LIMIT_COUNT 1)
if(NOT first MATCHES "^bubbles \\(([^)-]+)(-[^)]*)?\\)")
  message(FATAL_ERROR "${CHANGELOG}: the first line does not name a version of bubbles: ${first}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "${CHANGELOG} is at ${CMAKE_MATCH_1}, the project at ${VERSION}: add a changelog entry (dch -v ${VERSION}-1)")
endif()
