# The audio devices module is built with a patched copy of the file that makes its device types, so that the
# JACK type is the application's (the .patch file beside this one says how): a copy of the module's source
# file in the build tree includes the module's other files from the installed framework and the patched one
# from the build tree. Call after find_package(JUCE).
include("${CMAKE_CURRENT_LIST_DIR}/PatchedFrameworkFile.cmake")

function(talmo_use_patched_juce_device_types)
    get_target_property(module_path juce::juce_audio_devices INTERFACE_JUCE_MODULE_PATH)
    set(module "${module_path}/juce_audio_devices")
    set(patches "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-jack-device-type-hook.patch")
    set(copy "${CMAKE_BINARY_DIR}/juce-device-types")
    set(patched "audio_io/juce_AudioIODeviceType.cpp")
    talmo_patch_framework_file("${module}" "${patched}" "${patches}" "${copy}")

    file(READ "${module}/juce_audio_devices.cpp" unit)
    string(REPLACE "\r" "" unit "${unit}")
    string(REGEX REPLACE "#include \"([^\"]+)\"" "#include \"${module}/\\1\"" unit "${unit}")
    string(FIND "${unit}" "#include \"${module}/${patched}\"" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${module}/juce_audio_devices.cpp does not include ${patched}")
    endif()
    string(REPLACE "#include \"${module}/${patched}\"" "#include \"${copy}/${patched}\"" unit "${unit}")
    file(WRITE "${copy}/juce_audio_devices.cpp.new" "${unit}")
    file(COPY_FILE "${copy}/juce_audio_devices.cpp.new" "${copy}/juce_audio_devices.cpp" ONLY_IF_DIFFERENT)
    file(REMOVE "${copy}/juce_audio_devices.cpp.new")

    get_target_property(sources juce_audio_devices INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^.*/juce_audio_devices/juce_audio_devices\\.cpp$" "${copy}/juce_audio_devices.cpp")
    set_target_properties(juce_audio_devices PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
