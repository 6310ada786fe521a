# Where the game finds its settings assets when run from the build tree.
set(ZORVEX_RESOURCE_DIR "${CMAKE_SOURCE_DIR}/resources")

function(zorvex_target_defaults target)
    target_compile_options(${target} PRIVATE ${ZORVEX_WARNINGS})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
endfunction()
