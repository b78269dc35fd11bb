# What `cmake --install` puts under the prefix: the four programs and the shipped data (the
# page file and its pictures, not the drawings they are made from). desktop/ adds the menu
# entries, icons, metadata and manual pages; packaging/ the copyright file and changelog.
install(TARGETS growsim1 growsim2 reslist1 reslist2 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(GLOB shipped_data LIST_DIRECTORIES false ${PROJECT_SOURCE_DIR}/data/*)
install(FILES ${shipped_data} DESTINATION ${VERDANTO_INSTALL_DATADIR})
