# The audio devices module is built with a patched copy of JUCE's JACK device (each .patch file beside
# this one says what it changes and why): a copy of the module's source file in the build tree includes
# the module's other files from the installed framework and the patched device from the build tree.
# Call after find_package(JUCE).
include("${CMAKE_CURRENT_LIST_DIR}/PatchedFrameworkFile.cmake")

function(talmo_use_patched_juce_jack_device)
    get_target_property(module_path juce::juce_audio_devices INTERFACE_JUCE_MODULE_PATH)
    set(module "${module_path}/juce_audio_devices")
    set(patches "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-jack-close-after-shutdown.patch")
    set(copy "${CMAKE_BINARY_DIR}/juce-jack-device")
    set(device "native/juce_linux_JackAudio.cpp")
    talmo_patch_framework_file("${module}" "${device}" "${patches}" "${copy}")

    file(READ "${module}/juce_audio_devices.cpp" unit)
    string(REPLACE "\r" "" unit "${unit}")
    string(REGEX REPLACE "#include \"([^\"]+)\"" "#include \"${module}/\\1\"" unit "${unit}")
    string(FIND "${unit}" "#include \"${module}/${device}\"" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${module}/juce_audio_devices.cpp does not include ${device}")
    endif()
    string(REPLACE "#include \"${module}/${device}\"" "#include \"${copy}/${device}\"" unit "${unit}")
    file(WRITE "${copy}/juce_audio_devices.cpp.new" "${unit}")
    file(COPY_FILE "${copy}/juce_audio_devices.cpp.new" "${copy}/juce_audio_devices.cpp" ONLY_IF_DIFFERENT)
    file(REMOVE "${copy}/juce_audio_devices.cpp.new")

    get_target_property(sources juce_audio_devices INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^.*/juce_audio_devices/juce_audio_devices\\.cpp$" "${copy}/juce_audio_devices.cpp")
    set_target_properties(juce_audio_devices PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
