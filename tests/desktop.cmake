# The menu entry and the AppStream data, as they are installed, pass their validators; a hint
# or warning fails as well.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(APPSTREAMCLI appstreamcli REQUIRED)
add_test(NAME desktop_entry
    COMMAND ${DESKTOP_FILE_VALIDATE} ${PROJECT_SOURCE_DIR}/desktop/${QUORREL_APP_ID}.desktop)
set_tests_properties(desktop_entry PROPERTIES FAIL_REGULAR_EXPRESSION "(error|warning|hint):")
add_test(NAME appstream_metainfo
    COMMAND ${APPSTREAMCLI} validate --no-net --strict --explain
        ${PROJECT_BINARY_DIR}/desktop/${QUORREL_APP_ID}.metainfo.xml)
