# What `cmake --install` puts on a system beside the programs: manual pages,
# bash completion, the licence and the changelogs for each package, and for the
# desktop program its menu entry, AppStream data and icons. The `console`
# component holds the console programs (braidwell-mux, braidwell-check,
# braidwell-split and braidwell-edit) and their files, `desktop` the window's; each becomes one
# Debian package (cmake/BraidwellPackaging.cmake).

set(BRAIDWELL_MAINTAINER "The Braidwell developers <braidwell@example.org>" CACHE STRING
    "Who answers for the packages: a name and a mail address")
set(BRAIDWELL_PRODUCT_URL "https://example.org/braidwell/" CACHE STRING
    "The maker's page about Braidwell")
set(BRAIDWELL_APPSTREAM_ID "org.example.braidwell" CACHE STRING
    "The AppStream component ID: the maker's web domain reversed, then the program")
set(BRAIDWELL_SCREENSHOT_URL "https://example.org/braidwell/images/main-window.png" CACHE STRING
    "Where software centres fetch the picture of the main window (docs/images/main-window-liberation.png)")
# The Debian revision of this release's packages.
set(BRAIDWELL_DEBIAN_VERSION "${PROJECT_VERSION}-1")

# The release date as Debian's changelog writes it (GNU date, as on the Linux
# systems this file is for).
execute_process(
  COMMAND date -u -R -d "${BRAIDWELL_RELEASE_DATE} 12:00:00"
  OUTPUT_VARIABLE BRAIDWELL_RELEASE_DATE_RFC2822
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

set(braidwell_data ${PROJECT_BINARY_DIR}/data)
set(braidwell_generated)

# Copies (or fills in, for a .in file) `source` to `output` in the build tree
# and compresses it there as Debian does (gzip -9n), to `output`.gz, which a
# default build makes.
function(braidwell_compressed_copy source output)
  if(source MATCHES "\\.in$")
    configure_file(${source} ${output} @ONLY)
  else()
    configure_file(${source} ${output} COPYONLY)
  endif()
  add_custom_command(
    OUTPUT ${output}.gz
    COMMAND gzip -9nkf ${output}
    DEPENDS ${output}
    VERBATIM)
  set(braidwell_generated ${braidwell_generated} ${output}.gz PARENT_SCOPE)
endfunction()

# Each program's manual page and completion, which carry its name, in the
# component of the package that installs the program.
set(braidwell_programs console braidwell-mux console braidwell-check console braidwell-split
                       console braidwell-edit)
if(BRAIDWELL_BUILD_UI)
  list(APPEND braidwell_programs desktop braidwell)
endif()
while(braidwell_programs)
  list(POP_FRONT braidwell_programs component program)
  braidwell_compressed_copy(${PROJECT_SOURCE_DIR}/data/man/${program}.1.in
                            ${braidwell_data}/man/${program}.1)
  install(FILES ${braidwell_data}/man/${program}.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
  install(FILES ${PROJECT_SOURCE_DIR}/data/completion/${program}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          COMPONENT ${component})
endwhile()

# Each package's copyright file and changelogs.
set(braidwell_packages console braidwell-mux)
if(BRAIDWELL_BUILD_UI)
  list(APPEND braidwell_packages desktop braidwell)
endif()
while(braidwell_packages)
  list(POP_FRONT braidwell_packages component package)
  set(doc ${braidwell_data}/doc/${package})
  configure_file(${PROJECT_SOURCE_DIR}/data/debian/copyright.in ${doc}/copyright @ONLY)
  braidwell_compressed_copy(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${doc}/changelog)
  braidwell_compressed_copy(${PROJECT_SOURCE_DIR}/data/debian/changelog.in
                            ${doc}/changelog.Debian)
  install(FILES ${doc}/copyright ${doc}/changelog.gz ${doc}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endwhile()

if(BRAIDWELL_BUILD_UI)
  # The program icon at every size of the hicolor theme, and as SVG.
  set(icons ${braidwell_data}/icons/hicolor)
  add_custom_command(
    OUTPUT ${icons}/scalable/apps/braidwell.svg
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:braidwell_write_icon> ${icons}
    DEPENDS braidwell_write_icon
    COMMENT "Painting the program icon at every size"
    VERBATIM)
  list(APPEND braidwell_generated ${icons}/scalable/apps/braidwell.svg)
  install(DIRECTORY ${icons}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
          COMPONENT desktop)

  install(FILES ${PROJECT_SOURCE_DIR}/data/braidwell.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT desktop)
  set(metainfo ${braidwell_data}/${BRAIDWELL_APPSTREAM_ID}.metainfo.xml)
  configure_file(${PROJECT_SOURCE_DIR}/data/braidwell.metainfo.xml.in ${metainfo} @ONLY)
  install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT desktop)
endif()

# Everything generated above is made by a default build.
add_custom_target(braidwell_data ALL DEPENDS ${braidwell_generated})
