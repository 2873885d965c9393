# The licence and the README beside the programs, and the Debian package
# that `cpack -G DEB` makes from everything installed. The package's
# dependencies are the libraries the programs link, found by dpkg-shlibdeps.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velisto)
set(CPACK_PACKAGE_VENDOR "The Velisto authors")
set(CPACK_PACKAGE_CONTACT "The Velisto authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch converter of Chinese UMD and JAR e-books into TXT and EPUB")
set(CPACK_PACKAGE_DESCRIPTION
    "Velisto converts Chinese mobile e-books, UMD files and J2ME JAR e-books,
in one batch: into TXT files in GBK, UTF-16LE or UTF-8 (one per chapter or
merged, in a folder or one ZIP archive per book), into EPUB 3 books, and
picture books into comic archives. Clean-up rules and a mapping between
simplified and traditional characters apply while converting.
.
The package holds the desktop program velisto and the commands
velisto-convert and velisto-fix.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Velisto authors")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's platform plugins are no link dependency but the window needs one.
if(VELISTO_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
  # The sharp icon, a font for the window's Chinese labels, and Qt's own
  # texts (file dialogs, standard buttons) in the user's language.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
      "libqt6svg6, fonts-wqy-microhei | fonts-noto-cjk, qt6-translations-l10n")
endif()

include(CPack)
