# Two Debian packages from one build, made by `cpack -G DEB`: velisto-cli
# (the commands, their manual pages and completion; no Qt) and velisto (the
# desktop program and its desktop data, on top of velisto-cli). Each
# install() names its component: cli or desktop. The packages' library
# dependencies are those their programs link, found by dpkg-shlibdeps.
set(velisto_maintainer "The Velisto authors <velisto@example.org>")
set(velisto_homepage "https://github.com/velisto/velisto")

# What Debian wants beside every package's files: the licence as a
# machine-readable copyright file and the changelog, compressed as gzip -9n
# makes it (no name, no time: the same bytes in every build).
find_program(GZIP gzip REQUIRED)
set(changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND sh -c "${GZIP} -9nc '${PROJECT_SOURCE_DIR}/packaging/changelog' > '${changelog_gz}'"
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(changelog_gz ALL DEPENDS ${changelog_gz})

set(velisto_components cli)
if(VELISTO_GUI)
  list(APPEND velisto_components desktop)
endif()
foreach(component IN LISTS velisto_components)
  set(package velisto-cli)
  if(component STREQUAL desktop)
    set(package velisto)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog_gz}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/velisto-cli COMPONENT cli)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velisto)
set(CPACK_PACKAGE_VENDOR "The Velisto authors")
set(CPACK_PACKAGE_CONTACT ${velisto_maintainer})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${velisto_components})

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${velisto_maintainer})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${velisto_homepage})
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SOURCE velisto)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME velisto-cli)
set(CPACK_COMPONENT_CLI_DESCRIPTION
    "batch converter of Chinese UMD and JAR e-books (command line)
Velisto converts Chinese mobile e-books, UMD files and J2ME JAR e-books,
in one batch: into TXT files in GBK, UTF-16LE or UTF-8 (one per chapter or
merged, in a folder or one ZIP archive per book), into EPUB 3 books, and
picture books into comic archives. Clean-up rules and a mapping between
simplified and traditional characters apply while converting.
.
This package holds the commands velisto-convert, velisto-fix and
velisto-info, for servers and scripts, and a plugin that lets calibre add,
read and convert these books; it needs no graphical libraries.")

set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME velisto)
# Qt's platform plugins are no link dependency but the window needs one.
set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS "velisto-cli (= ${PROJECT_VERSION}), qt6-qpa-plugins")
# The sharp icon, a font for the window's Chinese labels, and Qt's own
# texts (file dialogs, standard buttons) in the user's language.
set(CPACK_DEBIAN_DESKTOP_PACKAGE_RECOMMENDS
    "libqt6svg6, fonts-wqy-microhei | fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_COMPONENT_DESKTOP_DESCRIPTION
    "batch converter of Chinese UMD and JAR e-books (desktop program)
Velisto converts Chinese mobile e-books, UMD files and J2ME JAR e-books,
in one batch: into TXT files in GBK, UTF-16LE or UTF-8 (one per chapter or
merged, in a folder or one ZIP archive per book), into EPUB 3 books, and
picture books into comic archives. Clean-up rules and a mapping between
simplified and traditional characters apply while converting.
.
This package holds the desktop program velisto, with its menu entry, icons
and the UMD file type; the commands are in velisto-cli.")

include(CPack)
