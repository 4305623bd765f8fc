# The LV2 plug-in is built from a patched copy of JUCE's LV2 wrapper (each .patch file beside this
# one says what it changes and why). The copy lives in the build tree and is rewritten only when
# its content changes; the installed framework is not touched. Call after find_package(JUCE).
function(talmo_use_patched_juce_lv2_client)
    get_target_property(module_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(client "${module_path}/juce_audio_plugin_client")
    set(patches
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-lv2-patch-get.patch"
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-lv2-no-empty-mbox.patch"
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-lv2-finite-values.patch"
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-lv2-state-size.patch"
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-lv2-host-options.patch")
    set(work "${CMAKE_BINARY_DIR}/juce-lv2-client/work")
    set(copy "${CMAKE_BINARY_DIR}/juce-lv2-client")

    find_program(TALMO_PATCH patch REQUIRED)
    file(REMOVE_RECURSE "${work}")
    file(READ "${client}/LV2/juce_LV2_Client.cpp" text)
    string(REPLACE "\r" "" text "${text}") # the framework file has CRLF line ends, the patch has not
    file(WRITE "${work}/LV2/juce_LV2_Client.cpp" "${text}")
    foreach(patch_file IN LISTS patches)
        execute_process(COMMAND "${TALMO_PATCH}" --batch --quiet --forward -p1 -d "${work}" -i "${patch_file}"
                        RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(failed)
            message(FATAL_ERROR "${patch_file} does not apply to ${client}/LV2/juce_LV2_Client.cpp:\n${output}")
        endif()
    endforeach()

    file(MAKE_DIRECTORY "${copy}/LV2")
    file(COPY_FILE "${work}/LV2/juce_LV2_Client.cpp" "${copy}/LV2/juce_LV2_Client.cpp" ONLY_IF_DIFFERENT)
    file(COPY_FILE "${client}/juce_audio_plugin_client_LV2.cpp" "${copy}/juce_audio_plugin_client_LV2.cpp"
         ONLY_IF_DIFFERENT)
    file(REMOVE_RECURSE "${work}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches})

    get_target_property(sources juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^.*/juce_audio_plugin_client_LV2\\.cpp$" "${copy}/juce_audio_plugin_client_LV2.cpp")
    set_target_properties(juce_audio_plugin_client_LV2 PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
