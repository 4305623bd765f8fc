# A patched copy of one file of the installed framework, in the build tree: its CRLF line ends made LF,
# then each patch applied with -p1 from the folder RELATIVE starts at, and its includes of files in parent
# folders ("../") made to name the installed ones. The copy, COPY_ROOT/RELATIVE, is rewritten only when its
# content changes; the installed framework is not touched.
function(talmo_patch_framework_file root relative patches copy_root)
    set(work "${copy_root}/work")
    find_program(TALMO_PATCH patch REQUIRED)
    file(REMOVE_RECURSE "${work}")
    file(READ "${root}/${relative}" text)
    string(REPLACE "\r" "" text "${text}") # the framework's files have CRLF line ends, the patches have not
    file(WRITE "${work}/${relative}" "${text}")
    foreach(patch_file IN LISTS patches)
        execute_process(COMMAND "${TALMO_PATCH}" --batch --quiet --forward -p1 -d "${work}" -i "${patch_file}"
                        RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(failed)
            message(FATAL_ERROR "${patch_file} does not apply to ${root}/${relative}:\n${output}")
        endif()
    endforeach()
    get_filename_component(original_folder "${root}/${relative}" DIRECTORY)
    file(READ "${work}/${relative}" text)
    string(REPLACE "#include \"../" "#include \"${original_folder}/../" text "${text}")
    file(WRITE "${work}/${relative}" "${text}")
    get_filename_component(folder "${copy_root}/${relative}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${work}/${relative}" "${copy_root}/${relative}" ONLY_IF_DIFFERENT)
    file(REMOVE_RECURSE "${work}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches})
endfunction()

# A plug-in format's wrapper built from a patched copy: the format's unit (juce_audio_plugin_client_FORMAT.cpp)
# and the wrapper file WRAPPER it includes, copied to COPY_ROOT, take the installed ones' place in the format's
# target. Call after find_package(JUCE).
function(talmo_use_patched_plugin_client format wrapper patches copy_root)
    get_target_property(module_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(client "${module_path}/juce_audio_plugin_client")
    talmo_patch_framework_file("${client}" "${wrapper}" "${patches}" "${copy_root}")
    set(unit "juce_audio_plugin_client_${format}.cpp")
    file(COPY_FILE "${client}/${unit}" "${copy_root}/${unit}" ONLY_IF_DIFFERENT)

    get_target_property(sources juce_audio_plugin_client_${format} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^.*/juce_audio_plugin_client_${format}\\.cpp$" "${copy_root}/${unit}")
    set_target_properties(juce_audio_plugin_client_${format} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()

# A module built with one of its files patched: a copy of the module's unit (MODULE.cpp) in COPY_ROOT includes
# the module's other files from the installed framework and the patched copy of RELATIVE from COPY_ROOT, and
# takes the installed unit's place in the module's target. Call after find_package(JUCE).
function(talmo_use_patched_module_file module_name relative patches copy_root)
    get_target_property(module_path juce::${module_name} INTERFACE_JUCE_MODULE_PATH)
    set(module "${module_path}/${module_name}")
    talmo_patch_framework_file("${module}" "${relative}" "${patches}" "${copy_root}")

    file(READ "${module}/${module_name}.cpp" unit)
    string(REPLACE "\r" "" unit "${unit}")
    string(REGEX REPLACE "#include \"([^\"]+)\"" "#include \"${module}/\\1\"" unit "${unit}")
    string(FIND "${unit}" "#include \"${module}/${relative}\"" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${module}/${module_name}.cpp does not include ${relative}")
    endif()
    string(REPLACE "#include \"${module}/${relative}\"" "#include \"${copy_root}/${relative}\"" unit "${unit}")
    file(WRITE "${copy_root}/${module_name}.cpp.new" "${unit}")
    file(COPY_FILE "${copy_root}/${module_name}.cpp.new" "${copy_root}/${module_name}.cpp" ONLY_IF_DIFFERENT)
    file(REMOVE "${copy_root}/${module_name}.cpp.new")

    get_target_property(sources ${module_name} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^.*/${module_name}/${module_name}\\.cpp$" "${copy_root}/${module_name}.cpp")
    set_target_properties(${module_name} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
