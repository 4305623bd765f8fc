# The VST3 plug-in is built from a patched copy of JUCE's VST3 wrapper (each .patch file beside this
# one says what it changes and why). The copy lives in the build tree and is rewritten only when its
# content changes; the installed framework is not touched. Call after find_package(JUCE).
include("${CMAKE_CURRENT_LIST_DIR}/PatchedFrameworkFile.cmake")

function(talmo_use_patched_juce_vst3_client)
    get_target_property(module_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(client "${module_path}/juce_audio_plugin_client")
    set(patches "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-vst3-program-change-values.patch")
    set(copy "${CMAKE_BINARY_DIR}/juce-vst3-client")
    talmo_patch_framework_file("${client}" "VST3/juce_VST3_Wrapper.cpp" "${patches}" "${copy}")
    file(COPY_FILE "${client}/juce_audio_plugin_client_VST3.cpp" "${copy}/juce_audio_plugin_client_VST3.cpp"
         ONLY_IF_DIFFERENT)

    get_target_property(sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^.*/juce_audio_plugin_client_VST3\\.cpp$" "${copy}/juce_audio_plugin_client_VST3.cpp")
    set_target_properties(juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
