# What `cmake --install` puts under the prefix, as the Debian packages hold it: the stand-alone app as
# bin/talmo with its desktop entry, icons, AppStream data and manual page, talmo-render with its manual
# page (from its --help text, when help2man is there), and the two plug-in bundles in lib/lv2 and lib/vst3.
# The plug-in folders are fixed, not the multiarch library folder: hosts look there.

set(TALMO_APP_ID net.quenvoaudio.talmo)
set(TALMO_ICON_SIZES 16 22 24 32 48 64 128 256 512)

install(PROGRAMS $<TARGET_FILE:TALMO_Standalone> DESTINATION bin RENAME talmo)
install(TARGETS talmo-render RUNTIME DESTINATION bin)
install(DIRECTORY $<TARGET_FILE_DIR:TALMO_LV2> DESTINATION lib/lv2)
install(DIRECTORY $<GENEX_EVAL:$<TARGET_PROPERTY:TALMO_VST3,JUCE_PLUGIN_ARTEFACT_FILE>> DESTINATION lib/vst3)

install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/${TALMO_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/${TALMO_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size IN LISTS TALMO_ICON_SIZES)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/${size}x${size}.png
        DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${TALMO_APP_ID}.png)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/docs/man/talmo.1 DESTINATION share/man/man1)
# Sanitizer builds are for the tests: their talmo-render is not run at build time.
find_program(TALMO_HELP2MAN help2man)
if(TALMO_HELP2MAN AND NOT TALMO_SANITIZE)
    set(TALMO_RENDER_MAN ${CMAKE_BINARY_DIR}/man/talmo-render.1)
    add_custom_command(OUTPUT ${TALMO_RENDER_MAN}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND ${TALMO_HELP2MAN} --no-info --output=${TALMO_RENDER_MAN}
            --name "render TALMO kicks to WAV files and measure them"
            --include=${PROJECT_SOURCE_DIR}/docs/man/talmo-render.h2m $<TARGET_FILE:talmo-render>
        DEPENDS talmo-render ${PROJECT_SOURCE_DIR}/docs/man/talmo-render.h2m
        VERBATIM)
    add_custom_target(talmo_render_man ALL DEPENDS ${TALMO_RENDER_MAN})
    install(FILES ${TALMO_RENDER_MAN} DESTINATION share/man/man1)
else()
    message(STATUS "No help2man: talmo-render's manual page is not made")
endif()
