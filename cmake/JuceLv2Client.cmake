# The LV2 plug-in is built from a patched copy of JUCE's LV2 wrapper (each .patch file beside this
# one says what it changes and why). The copy lives in the build tree and is rewritten only when
# its content changes; the installed framework is not touched. Call after find_package(JUCE).
include("${CMAKE_CURRENT_LIST_DIR}/PatchedFrameworkFile.cmake")

function(talmo_use_patched_juce_lv2_client)
    set(patches
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-lv2-patch-get.patch"
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-lv2-no-empty-mbox.patch"
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-lv2-finite-values.patch"
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-lv2-state-size.patch"
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-lv2-host-options.patch")
    talmo_use_patched_plugin_client(LV2 "LV2/juce_LV2_Client.cpp" "${patches}" "${CMAKE_BINARY_DIR}/juce-lv2-client")
endfunction()
