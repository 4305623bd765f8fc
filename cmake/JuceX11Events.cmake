# The GUI module is built with a patched copy of its X11 windowing file, so that events Xlib queued while
# waiting for a reply are handled at once (the .patch file beside this one says how). Call after
# find_package(JUCE).
include("${CMAKE_CURRENT_LIST_DIR}/PatchedFrameworkFile.cmake")

function(talmo_use_patched_juce_x11_events)
    talmo_use_patched_module_file(juce_gui_basics "native/x11/juce_linux_XWindowSystem.cpp"
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-x11-queued-events.patch" "${CMAKE_BINARY_DIR}/juce-x11-events")
endfunction()
