# The Debian package, made by CPack from what `cmake --install` puts under /usr
# (scripts/package configures, builds and checks it): verdanto_VERSION_amd64.deb, its library
# dependencies found from the programs by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME verdanto)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "VERDANTO maintainers <maintainers@verdanto.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "plant growth simulation for teaching")
# The extended description: Debian wants its lines under 80 columns.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Pupils choose one of six growth problems and type the quantities of three\n"
    "ingredients, and the plant grows on a metre scale beside the world record, or\n"
    "wilts. Every trial goes to a history file that the teacher lists page by\n"
    "page. Two editions (growsim1, growsim2) and their listers (reslist1,\n"
    "reslist2), in Portuguese, with verdanto-report for the teacher's\n"
    "spreadsheets and verdanto-server, a service that serves the programs'\n"
    "web pages to a class and keeps every pupil's trials in one class folder.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The dialog box of a fatal message draws its text with the X core fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xfonts-base)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Folders that the install makes are 0755 whatever the umask, as Debian wants them.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
