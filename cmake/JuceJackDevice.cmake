# The audio devices module is built with a patched copy of the file that makes its device types, so that the
# JACK type is the application's (the .patch file beside this one says how): a copy of the module's source
# file in the build tree includes the module's other files from the installed framework and the patched one
# from the build tree. Call after find_package(JUCE).
include("${CMAKE_CURRENT_LIST_DIR}/PatchedFrameworkFile.cmake")

function(talmo_use_patched_juce_device_types)
    talmo_use_patched_module_file(juce_audio_devices "audio_io/juce_AudioIODeviceType.cpp"
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-jack-device-type-hook.patch" "${CMAKE_BINARY_DIR}/juce-device-types")
endfunction()
