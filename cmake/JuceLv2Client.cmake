# The LV2 plug-in is built from a patched copy of JUCE's LV2 wrapper (each .patch file beside this
# one says what it changes and why). The copy lives in the build tree and is rewritten only when
# its content changes; the installed framework is not touched. Call after find_package(JUCE).
include("${CMAKE_CURRENT_LIST_DIR}/PatchedFrameworkFile.cmake")

function(talmo_use_patched_juce_lv2_client)
    get_target_property(module_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(client "${module_path}/juce_audio_plugin_client")
    set(patches
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-lv2-patch-get.patch"
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-lv2-no-empty-mbox.patch"
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-lv2-finite-values.patch"
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-lv2-state-size.patch"
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-lv2-host-options.patch")
    set(copy "${CMAKE_BINARY_DIR}/juce-lv2-client")
    talmo_patch_framework_file("${client}" "LV2/juce_LV2_Client.cpp" "${patches}" "${copy}")
    file(COPY_FILE "${client}/juce_audio_plugin_client_LV2.cpp" "${copy}/juce_audio_plugin_client_LV2.cpp"
         ONLY_IF_DIFFERENT)

    get_target_property(sources juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^.*/juce_audio_plugin_client_LV2\\.cpp$" "${copy}/juce_audio_plugin_client_LV2.cpp")
    set_target_properties(juce_audio_plugin_client_LV2 PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
