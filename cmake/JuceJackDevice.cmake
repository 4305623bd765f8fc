# The audio devices module is built with a patched copy of JUCE's JACK device (each .patch file beside
# this one says what it changes and why): a copy of the module's source file in the build tree includes
# the module's other files from the installed framework and the patched device from the build tree.
# The copies are rewritten only when their content changes. Call after find_package(JUCE).
function(talmo_use_patched_juce_jack_device)
    get_target_property(module_path juce::juce_audio_devices INTERFACE_JUCE_MODULE_PATH)
    set(module "${module_path}/juce_audio_devices")
    set(patches "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-jack-close-after-shutdown.patch")
    set(work "${CMAKE_BINARY_DIR}/juce-jack-device/work")
    set(copy "${CMAKE_BINARY_DIR}/juce-jack-device")

    find_program(TALMO_PATCH patch REQUIRED)
    file(REMOVE_RECURSE "${work}")
    file(READ "${module}/native/juce_linux_JackAudio.cpp" text)
    string(REPLACE "\r" "" text "${text}") # the framework file has CRLF line ends, the patch has not
    file(WRITE "${work}/native/juce_linux_JackAudio.cpp" "${text}")
    foreach(patch_file IN LISTS patches)
        execute_process(COMMAND "${TALMO_PATCH}" --batch --quiet --forward -p1 -d "${work}" -i "${patch_file}"
                        RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(failed)
            message(FATAL_ERROR "${patch_file} does not apply to ${module}/native/juce_linux_JackAudio.cpp:\n${output}")
        endif()
    endforeach()

    file(READ "${module}/juce_audio_devices.cpp" unit)
    string(REPLACE "\r" "" unit "${unit}")
    string(REGEX REPLACE "#include \"([^\"]+)\"" "#include \"${module}/\\1\"" unit "${unit}")
    set(jack_include "#include \"${module}/native/juce_linux_JackAudio.cpp\"")
    string(FIND "${unit}" "${jack_include}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${module}/juce_audio_devices.cpp does not include native/juce_linux_JackAudio.cpp")
    endif()
    string(REPLACE "${jack_include}" "#include \"${copy}/native/juce_linux_JackAudio.cpp\"" unit "${unit}")
    file(WRITE "${work}/juce_audio_devices.cpp" "${unit}")

    file(MAKE_DIRECTORY "${copy}/native")
    file(COPY_FILE "${work}/native/juce_linux_JackAudio.cpp" "${copy}/native/juce_linux_JackAudio.cpp" ONLY_IF_DIFFERENT)
    file(COPY_FILE "${work}/juce_audio_devices.cpp" "${copy}/juce_audio_devices.cpp" ONLY_IF_DIFFERENT)
    file(REMOVE_RECURSE "${work}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches})

    get_target_property(sources juce_audio_devices INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^.*/juce_audio_devices/juce_audio_devices\\.cpp$" "${copy}/juce_audio_devices.cpp")
    set_target_properties(juce_audio_devices PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
