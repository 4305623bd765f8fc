# The VST3 plug-in is built from a patched copy of JUCE's VST3 wrapper (each .patch file beside this
# one says what it changes and why). The copy lives in the build tree and is rewritten only when its
# content changes; the installed framework is not touched. Call after find_package(JUCE).
include("${CMAKE_CURRENT_LIST_DIR}/PatchedFrameworkFile.cmake")

function(talmo_use_patched_juce_vst3_client)
    set(patches
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-vst3-program-change-values.patch"
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-vst3-midi-controllers.patch")
    talmo_use_patched_plugin_client(VST3 "VST3/juce_VST3_Wrapper.cpp" "${patches}" "${CMAKE_BINARY_DIR}/juce-vst3-client")
endfunction()
