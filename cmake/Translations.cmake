# The program's translations (i18n/): each velto-todo_<language>.ts is compiled to a .qm file
# that goes into the program's resources under ":/i18n/"; app/Translation loads the one for the
# person's language at start. English is a translation too: the source texts are English, but
# only a translation gives a counted text ("%n days") its singular.
#
# `cmake --build build --target update_translations` reads every text of src/ into the .ts files
# (new texts arrive unfinished, texts no longer used are dropped); see i18n/README.md.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)
file(GLOB VELTO_TS_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/i18n/velto-todo_*.ts)
file(GLOB_RECURSE velto_translated_sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.qml)
qt_add_translations(veltoui
    TS_FILES ${VELTO_TS_FILES}
    SOURCES ${velto_translated_sources}
    INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/src
    RESOURCE_PREFIX /i18n
    LUPDATE_OPTIONS -no-obsolete -locations relative)
