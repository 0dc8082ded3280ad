# The web build: the game compiled to WebAssembly by emscripten and linked against the libraries
# that scripts/web.sh builds from Debian's sources into DRESSUP_WEB_DEPS. The program is the SDL
# host driven by the browser's frame callback; the art goes into one preloaded data file.
set(DRESSUP_WEB_DEPS "" CACHE PATH "Prefix of the web libraries (include/, lib/) made by scripts/web.sh")
if(NOT EXISTS "${DRESSUP_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "no web libraries under DRESSUP_WEB_DEPS='${DRESSUP_WEB_DEPS}': build with scripts/web.sh")
endif()

# The game reports bad art and failed start-up by exceptions. Inline JavaScript (EM_ASM) names
# its arguments $0, $1, which pedantic warnings would reject.
add_compile_options(-fexceptions -Wno-dollar-in-identifier-extension)
add_link_options(-fexceptions)

# The libraries are linked by path: emscripten reads -lSDL2_mixer and the like as its own ports,
# which it would download.
set(web_lib ${DRESSUP_WEB_DEPS}/lib)
add_library(web_sdl INTERFACE)
target_include_directories(web_sdl SYSTEM INTERFACE ${DRESSUP_WEB_DEPS}/include/SDL2)
target_link_libraries(web_sdl INTERFACE ${web_lib}/libSDL2_image.a ${web_lib}/libSDL2_mixer.a
                      ${web_lib}/libSDL2_ttf.a ${web_lib}/libfreetype.a ${web_lib}/libSDL2.a)
add_library(web_sodium INTERFACE)
target_include_directories(web_sodium SYSTEM INTERFACE ${DRESSUP_WEB_DEPS}/include)
target_link_libraries(web_sodium INTERFACE ${web_lib}/libsodium.a)

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS platform/web/*.cpp)
list(FILTER WEB_SOURCES EXCLUDE REGEX ".*/platform/web/web_main\\.cpp$")

add_library(display STATIC ${DISPLAY_SOURCES} ${PLATFORM_SOURCES})
target_include_directories(display PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
# nlohmann-json is headers only; web.sh copies Debian's into the prefix.
target_include_directories(display SYSTEM PUBLIC ${DRESSUP_WEB_DEPS}/include)

add_library(signing STATIC ${SIGNING_SOURCES})
target_include_directories(signing PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(signing PRIVATE web_sodium)

# No CPU compositor (platform/sdl/software/): the browser draws every copy with WebGL.
# Pictures are parsed once and rasterized in bands by the parser and rasterizer SDL_image draws
# with, whose headers web.sh installs beside the libraries. It is C, built without our warnings.
enable_language(C)
set_source_files_properties(platform/web/nanosvg.c PROPERTIES COMPILE_OPTIONS "-w")
add_library(backends STATIC ${SDL_SOURCES} ${WEB_SOURCES} platform/web/nanosvg.c)
target_link_libraries(backends PUBLIC display web_sdl)
target_compile_definitions(backends PUBLIC ${BACKEND_DEFINITIONS} DRESSUP_NANOSVG)

add_library(game STATIC ${GAME_SOURCES})
target_link_libraries(game PUBLIC display signing)

add_executable(dressup platform/web/web_main.cpp)
target_link_libraries(dressup PRIVATE game backends)
set_target_properties(dressup PROPERTIES SUFFIX ".js")
set(web_art ${CMAKE_SOURCE_DIR}/art)
# SDL2_mixer built outside emscripten's ports calls these runtime helpers. Their names start with
# a $, which CMake's link scripts would mangle, so they go in a response file.
set(web_rsp ${CMAKE_BINARY_DIR}/web_link.rsp)
file(WRITE ${web_rsp} "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
target_link_options(dressup PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sFETCH=1
  -sENVIRONMENT=web
  "@${web_rsp}"
  "-sEXPORTED_FUNCTIONS=[\"_main\",\"_dressup_back\",\"_dressup_visible\",\"_dressup_scene\",\"_dressup_heap_bytes\",\"_dressup_to_make\"]"
  "-sEXPORTED_RUNTIME_METHODS=[\"ccall\",\"UTF8ToString\"]"
  "SHELL:--preload-file ${web_art}/library@/art/library"
  "SHELL:--preload-file ${web_art}/pictures@/art/pictures"
  "SHELL:--preload-file ${web_art}/fonts@/art/fonts"
  "SHELL:--preload-file ${web_art}/sounds@/art/sounds"
  "SHELL:--exclude-file *.md"
  "SHELL:--preload-file ${web_art}/music/bgmusic.ogg@/art/music/bgmusic.ogg")
# The data file is made at link time: a changed or new file of art links again (a folder's own
# time changes only when files come and go, not when one is rewritten).
file(GLOB_RECURSE web_art_files CONFIGURE_DEPENDS ${web_art}/library/* ${web_art}/pictures/* ${web_art}/sounds/*
     ${web_art}/fonts/*)
set_property(TARGET dressup APPEND PROPERTY LINK_DEPENDS ${web_art_files})

# What the page needs to know of the build: the panel addresses, which its content security
# policy lets it fetch (web/site.mjs).
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/page.json
     CONTENT [[{"panels": ["@DRESSUP_EXIT_PANEL_URL@", "@DRESSUP_FINAL_PANEL_URL@"]}]] @ONLY)

# The browser's fetch backend on its own, for the browser test of fetching (web/fetch.test.mjs).
add_executable(fetch_check tests/web/fetch_check.cpp)
target_link_libraries(fetch_check PRIVATE backends)
set_target_properties(fetch_check PROPERTIES SUFFIX ".js")
target_link_options(fetch_check PRIVATE -sFETCH=1 -sENVIRONMENT=web "-sEXPORTED_FUNCTIONS=[\"_main\",\"_check_fetch\"]"
                    "-sEXPORTED_RUNTIME_METHODS=[\"ccall\",\"UTF8ToString\"]")

# The banded rasterizer against SDL_image's pictures made whole, run by node on the art's files
# (web/svg.test.mjs).
add_executable(svg_check tests/web/svg_check.cpp)
target_link_libraries(svg_check PRIVATE backends)
set_target_properties(svg_check PROPERTIES SUFFIX ".js")
target_link_options(svg_check PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1)
