# The browser build: the libraries come from scripts/web-deps.sh (built from Debian's source
# packages into build-web/deps/prefix), under the same target names the desktop's find modules give,
# so the rest of the build does not care which one it is.
set(ZORVEX_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build-web/deps/prefix" CACHE PATH "Where scripts/web-deps.sh installed the libraries")
if(NOT EXISTS "${ZORVEX_WEB_PREFIX}/lib/libSDL2.a")
    message(FATAL_ERROR "No web libraries in ${ZORVEX_WEB_PREFIX}: run scripts/web-deps.sh (make web does)")
endif()

# Threads (the music renderer) need shared memory, and every object must agree on it. Exceptions
# are thrown by the JSON reader and the templates: without -fexceptions a throw aborts.
set(ZORVEX_WEB_FLAGS -pthread -fexceptions)
add_compile_options(${ZORVEX_WEB_FLAGS})
# The toolchain's clang 14 has coroutines only as the TS (it warns that it is deprecated), and warns
# of unused constants and fields where the desktop's gcc, whose warnings are the project's bar, does not.
# (Appended after the project's own warning flags, which would switch them on again.)
set(ZORVEX_WEB_WARNINGS -Wno-deprecated-experimental-coroutine -Wno-unused-const-variable -Wno-unused-private-field)
add_link_options(${ZORVEX_WEB_FLAGS})

function(zorvex_web_library name)
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set(libs "")
    foreach(lib ${ARGN})
        list(APPEND libs "${ZORVEX_WEB_PREFIX}/lib/${lib}")
    endforeach()
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
                                             INTERFACE_INCLUDE_DIRECTORIES "${ZORVEX_WEB_PREFIX}/include")
endfunction()

zorvex_web_library(SQLite::SQLite3 libsqlite3.a)
zorvex_web_library(Freetype::Freetype libfreetype.a libz.a)
set_property(TARGET Freetype::Freetype APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${ZORVEX_WEB_PREFIX}/include/freetype2")
zorvex_web_library(PNG::PNG libpng16.a libz.a)
zorvex_web_library(PkgConfig::FLAC libFLAC.a)
zorvex_web_library(nlohmann_json::nlohmann_json)
zorvex_web_library(CLI11::CLI11)
# The browser's OpenAL and WebGL come with the toolchain; no font service in a browser.
add_library(OpenAL::OpenAL INTERFACE IMPORTED GLOBAL)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_OPTIONS "-lopenal")
add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)
add_library(Fontconfig::Fontconfig INTERFACE IMPORTED GLOBAL)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

set(SDL2_INCLUDE_DIRS "${ZORVEX_WEB_PREFIX}/include/SDL2")
set(SDL2_LIBRARIES "${ZORVEX_WEB_PREFIX}/lib/libSDL2.a")
set(BULLET_INCLUDE_DIRS "${ZORVEX_WEB_PREFIX}/include/bullet")
set(BULLET_LIBRARIES "${ZORVEX_WEB_PREFIX}/lib/libBulletDynamics.a" "${ZORVEX_WEB_PREFIX}/lib/libBulletCollision.a"
                     "${ZORVEX_WEB_PREFIX}/lib/libLinearMath.a")

# Turns the game's executable into the site: the page, its script and wasm, the packed files
# (settings, catalogue, fonts), the manifest, icons and the offline worker, all in the site folder.
function(zorvex_web_site target site)
    set(fonts "${CMAKE_BINARY_DIR}/fonts")
    set(web "${CMAKE_SOURCE_DIR}/web")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${site}" SUFFIX ".js")
    target_link_options(${target} PRIVATE
        -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
        -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456 -sMAXIMUM_MEMORY=1073741824 -Wno-pthreads-mem-growth
        -sPTHREAD_POOL_SIZE=2 -sTOTAL_STACK=5242880
        -sENVIRONMENT=web,worker -sFORCE_FILESYSTEM=1 -lidbfs.js
        -sEXPORTED_FUNCTIONS=_main,_zorvex_automation,_zorvex_page_covered
        -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,FS,ENV,addRunDependency,removeRunDependency
        # SHELL: keeps CMake from folding the repeated option into one.
        "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/resources@/resources"
        "SHELL:--preload-file ${fonts}@/fonts")
    # The fonts the page carries: DejaVu for the Latin scripts, and only the CJK glyphs the
    # catalogue uses, cut out of WenQuanYi (the whole face is 5 MB).
    add_custom_command(OUTPUT "${fonts}/DejaVuSans.ttf"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${fonts}"
        COMMAND /usr/bin/python3 "${CMAKE_SOURCE_DIR}/scripts/web-fonts.py" "${CMAKE_SOURCE_DIR}" "${fonts}"
        DEPENDS "${CMAKE_SOURCE_DIR}/scripts/web-fonts.py"
        COMMENT "Cutting the CJK font subset")
    add_custom_target(${target}_fonts DEPENDS "${fonts}/DejaVuSans.ttf")
    add_dependencies(${target} ${target}_fonts)
    # Laid out on every build (it takes a moment), so a change to the page alone reaches the site
    # and the offline worker's version follows every file it keeps.
    add_custom_target(${target}_site ALL
        COMMAND /usr/bin/python3 "${CMAKE_SOURCE_DIR}/scripts/web-site.py" "${web}" "${site}"
        COMMENT "Laying out the site in ${site}")
    add_dependencies(${target}_site ${target})
endfunction()
