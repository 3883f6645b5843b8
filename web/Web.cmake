# The browser edition's libraries and program. web.sh passes MARBLECHAIN_WEB_PREFIX, where it
# installed SDL2, SDL2_ttf, SDL2_image, SDL2_mixer, freetype, libcrypto, zlib and the JSON and number-text headers,
# all built from Debian's source packages.
set(prefix "${MARBLECHAIN_WEB_PREFIX}")
if(NOT IS_DIRECTORY "${prefix}/include/SDL2")
  message(FATAL_ERROR "MARBLECHAIN_WEB_PREFIX must name the libraries' folder: build with ./web.sh build")
endif()

# Places in the page's file system; the link packs the files there.
set(MARBLECHAIN_CONTENT_DIR "/content")
set(MARBLECHAIN_FONT_TEXT "/fonts/Quicksand-Bold.ttf")
set(MARBLECHAIN_FONT_DISPLAY "/fonts/CherryBomb-Regular.otf")
set(MARBLECHAIN_FONT_TEXT_FILE "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf")
set(MARBLECHAIN_FONT_DISPLAY_FILE "/usr/share/fonts/opentype/cherrybomb/CherryBomb-Regular.otf")

# Symmetric transfer between timed sequences needs real tail calls; content errors are
# exceptions, so the engine's own exception handling is on.
# The desktop build holds warnings as errors; clang here warns on a few more things.
add_compile_options(-mtail-call -fwasm-exceptions -Wno-deprecated-experimental-coroutine
  -Wno-dollar-in-identifier-extension -Wno-error)
add_link_options(-mtail-call -fwasm-exceptions)

# The same target names as the desktop build's finds, so the libraries link alike.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE "${prefix}/include/SDL2")
target_link_libraries(PkgConfig::SDL2 INTERFACE "${prefix}/lib/libSDL2_ttf.a" "${prefix}/lib/libfreetype.a"
  "${prefix}/lib/libSDL2_image.a" "${prefix}/lib/libSDL2_mixer.a" "${prefix}/lib/libSDL2.a")
add_library(OpenSSL::Crypto INTERFACE IMPORTED)
target_include_directories(OpenSSL::Crypto INTERFACE "${prefix}/include")
target_link_libraries(OpenSSL::Crypto INTERFACE "${prefix}/lib/libcrypto.a")
add_library(ZLIB::ZLIB INTERFACE IMPORTED)
target_include_directories(ZLIB::ZLIB INTERFACE "${prefix}/include")
target_link_libraries(ZLIB::ZLIB INTERFACE "${prefix}/lib/libz.a")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${prefix}/include")
add_library(FastFloat::fast_float INTERFACE IMPORTED)
target_include_directories(FastFloat::fast_float INTERFACE "${prefix}/include")
add_library(fmt::fmt-header-only INTERFACE IMPORTED)
target_include_directories(fmt::fmt-header-only INTERFACE "${prefix}/include")
target_compile_definitions(fmt::fmt-header-only INTERFACE FMT_HEADER_ONLY=1)
# No threads: posts go out through the browser's fetch, on the page's own event loop.
add_library(CURL::libcurl INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)

function(marblechain_web_program)
  set(site "${CMAKE_BINARY_DIR}/site")
  add_executable(marblechain ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
  target_link_libraries(marblechain PRIVATE marblechain_app)
  set_target_properties(marblechain PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${site}")
  target_link_options(marblechain PRIVATE
    # SDL's audio and timers call these from JavaScript (a file: make would eat the '$').
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFETCH=1 -lidbfs.js -sENVIRONMENT=web
    "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
    "SHELL:--preload-file ${MARBLECHAIN_FONT_TEXT_FILE}@${MARBLECHAIN_FONT_TEXT}"
    "SHELL:--preload-file ${MARBLECHAIN_FONT_DISPLAY_FILE}@${MARBLECHAIN_FONT_DISPLAY}"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library-ratio.js")
  # The link packs the content: an edited, added or removed content file links again, so a
  # rebuilt site never carries stale content.
  file(GLOB_RECURSE content CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
  set_property(TARGET marblechain APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js"
    "${CMAKE_SOURCE_DIR}/web/library-ratio.js" "${CMAKE_SOURCE_DIR}/web/library-funcs.json" ${content}
    "${MARBLECHAIN_FONT_TEXT_FILE}" "${MARBLECHAIN_FONT_DISPLAY_FILE}")
endfunction()
