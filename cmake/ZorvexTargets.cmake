# Where the game finds its settings assets when run from the build tree.
set(ZORVEX_RESOURCE_DIR "${CMAKE_SOURCE_DIR}/resources")
if(EMSCRIPTEN)
    # Packed into the site and mounted here in the browser's file system.
    set(ZORVEX_RESOURCE_DIR "/resources")
endif()

function(zorvex_target_defaults target)
    target_compile_options(${target} PRIVATE ${ZORVEX_WARNINGS})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
endfunction()
