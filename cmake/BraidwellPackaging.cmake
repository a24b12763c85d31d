# Debian packages with CPack, one per install component:
#   braidwell-mux  the console programs (no Qt)
#   braidwell      the desktop program; needs braidwell-mux of the same version
#                  and Liberation Sans, the font its windows are drawn for
# Built by `make package`, or `cpack -G DEB` in a build folder; the packages
# land in <build>/packages. No line of a description may begin with a dot.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME braidwell)
set(CPACK_PACKAGE_VENDOR "The Braidwell developers")
set(CPACK_PACKAGE_CONTACT "${BRAIDWELL_MAINTAINER}")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL console)
if(BRAIDWELL_BUILD_UI)
  list(APPEND CPACK_COMPONENTS_ALL desktop)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SOURCE braidwell)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${BRAIDWELL_PRODUCT_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_CONSOLE_PACKAGE_NAME braidwell-mux)
set(CPACK_DEBIAN_CONSOLE_DESCRIPTION
"join one-language VobSub subtitle pairs into one pair
Braidwell joins several VobSub subtitle pairs that carry one language each
(an index file with its subtitle file beside it, Name.idx and Name.sub) into
one pair that carries all of them, so that a player can switch between the
languages.

This package holds braidwell-mux, which does the job from the command line:
up to 99 inputs and 99 streams, numbered from 0 across the inputs, each under
its language's name, with the subtitle packs renumbered to match. Outputs
never overwrite a file, and a failed run leaves nothing behind.

Three more programs work on any pair: braidwell-check reports what a player
will see in it (header, streams, and every problem with its line or byte
offset, as text or JSON), braidwell-split takes a multi-language pair apart
into one pair per stream or language, and braidwell-edit writes a pair anew
with its languages, names, default stream, times or forced subtitles
changed.")

set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME braidwell)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS
    "braidwell-mux (= ${BRAIDWELL_DEBIAN_VERSION}), fonts-liberation")
set(CPACK_DEBIAN_DESKTOP_DESCRIPTION
"desktop window that joins one-language VobSub subtitle pairs
Braidwell joins several VobSub subtitle pairs that carry one language each
(an index file with its subtitle file beside it, Name.idx and Name.sub) into
one pair that carries all of them, so that a player can switch between the
languages.

This package holds the Qt window: load .idx files (or drop them on it), see
how many streams are loaded and whether players will support them all, and
press Mux. Given .idx files on its command line, it joins them and closes by
itself.")

include(CPack)
