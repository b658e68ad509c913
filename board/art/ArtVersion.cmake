# Writes ArtVersion.h: a hash of the sources that decide how the art looks, so pictures
# cached on disk by an older build are never taken for this one's.
set(text "")
string(REPLACE "|" ";" SOURCES "${SOURCES}")
foreach(source ${SOURCES})
  file(SHA256 "${source}" digest)
  string(APPEND text "${digest}")
endforeach()
string(SHA256 version "${text}")
file(WRITE "${OUT}.tmp" "#pragma once\n// Generated from the art's sources; see ArtVersion.cmake.\n#define PELLUCINE_ART_VERSION \"${version}\"\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
