# The framework's headers precompiled once for each target that includes them: parsing them is most of the
# compile time of a plug-in, tool or test source. The framework's own module units, compiled into the same
# targets, keep their plain compile (each sets up its module before including its headers).
set(TALMO_FRAMEWORK_HEADERS <juce_audio_processors/juce_audio_processors.h>)

# ccache does not cache a compile that uses a precompiled header (not without its sloppiness settings), and a
# warm cache is faster still: behind a compiler launcher the sources compile without them unless asked.
if(CMAKE_CXX_COMPILER_LAUNCHER)
    set(TALMO_PRECOMPILED_HEADERS_DEFAULT OFF)
else()
    set(TALMO_PRECOMPILED_HEADERS_DEFAULT ON)
endif()
option(TALMO_PRECOMPILED_HEADERS "Precompile the framework headers for the plug-in, tools, tests and benchmarks"
    ${TALMO_PRECOMPILED_HEADERS_DEFAULT})

get_target_property(TALMO_FRAMEWORK_MODULE_PATH juce::juce_core INTERFACE_JUCE_MODULE_PATH)

# TARGET's sources see the framework headers precompiled, and also HEADERS (e.g. <gtest/gtest.h>).
# Sources whose options differ from the target's (SKIP_PRECOMPILE_HEADERS set on them) compile as before.
function(talmo_precompile_framework_headers target)
    if(NOT TALMO_PRECOMPILED_HEADERS)
        return()
    endif()
    target_precompile_headers(${target} PRIVATE ${TALMO_FRAMEWORK_HEADERS} ${ARGN})
    # The patched module units live in the build tree (see PatchedFrameworkFile.cmake).
    file(GLOB module_units
        "${TALMO_FRAMEWORK_MODULE_PATH}/*/*.cpp"
        "${TALMO_FRAMEWORK_MODULE_PATH}/*/*.mm"
        "${CMAKE_BINARY_DIR}/juce-*/*.cpp")
    set_source_files_properties(${module_units} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
