# Shared build rules: dependencies found once, and one helper that turns a folder into
# a static library plus, when it has a tests/ folder, one GoogleTest executable.

# The table of which library may link which (checked once every folder is added).
include(${CMAKE_CURRENT_LIST_DIR}/camadas.cmake)

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
# The spreadsheet layer (platform/spreadsheet) writes workbooks; it is Qt-free.
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
# The stand-in server is Qt-free and also runs under the sanitizers.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_library(ZINT_LIBRARY NAMES zint REQUIRED)
if(NOT TARGET Zint::Zint)
  add_library(Zint::Zint UNKNOWN IMPORTED)
  set_target_properties(Zint::Zint PROPERTIES IMPORTED_LOCATION ${ZINT_LIBRARY})
endif()

# The SMTP sender of platform/ (Qt-free, so also in the sanitizer build).
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)

if(NOT QUORVEL_PURE_ONLY)
  find_package(Qt6 REQUIRED COMPONENTS Core Network Gui Widgets PrintSupport Test Multimedia)
  # Ready documents go to the printer spooler through libcups (platform/print).
  find_package(Cups REQUIRED)
  set(CMAKE_AUTOMOC ON)
endif()

# The certificate the tests sign documents with (made for the purpose; password "1234").
set(QUORVEL_CERTIFICADO_TESTE "${PROJECT_SOURCE_DIR}/fuzz/sementes/certificado_pfx/com_chave.pfx")

# The shared fixtures (official schemas and tables) sit beside the repository; a clone made
# elsewhere finds them through QUORVEL_FIXTURES_DIR or the workplace's shared folder.
set(QUORVEL_FIXTURES_DIR "" CACHE PATH "Folder of the shared read-only fixtures")
if(NOT QUORVEL_FIXTURES_DIR)
  foreach(candidate ${PROJECT_SOURCE_DIR}/../shared/fixtures /work/shared/fixtures)
    if(EXISTS ${candidate})
      get_filename_component(QUORVEL_FIXTURES_DIR ${candidate} ABSOLUTE)
      break()
    endif()
  endforeach()
endif()
if(NOT QUORVEL_FIXTURES_DIR OR NOT EXISTS ${QUORVEL_FIXTURES_DIR})
  message(WARNING "Shared fixtures not found (set QUORVEL_FIXTURES_DIR): tests that read them are skipped")
  set(QUORVEL_FIXTURES_DIR "")
endif()

# quorvel_library(<name> [QT] [SERIAL] [DEPS <targets>...] [TEST_DEPS <targets>...])
#   Sources: every *.cpp / *.h directly in the calling folder.
#   Tests:   every *.cpp in <folder>/tests, linked into <name>_tests (GoogleTest main).
#   QT marks a library that needs Qt; it is skipped when QUORVEL_PURE_ONLY is on.
#   SERIAL runs the library's tests alone, none beside them (tests whose background loads stall
#   when the machine is saturated).
#   Tests see the fixtures folder as QUORVEL_FIXTURES, their own folder as QUORVEL_TEST_DATA
#   and the folder for test artefacts (screenshots) as QUORVEL_ARTIFACTS (compile definitions).
function(quorvel_library name)
  cmake_parse_arguments(QL "QT;SERIAL" "" "DEPS;TEST_DEPS" ${ARGN})
  if(QL_QT AND QUORVEL_PURE_ONLY)
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  if(srcs)
    file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} STATIC ${srcs} ${hdrs})
    set(scope PUBLIC)
  else()
    # A folder with headers only (or nothing yet).
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} ${scope} ${QL_DEPS})
  file(RELATIVE_PATH pasta ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  quorvel_registrar_camada(${name} ${pasta} ${QL_DEPS})
  target_compile_definitions(${name} ${scope} QUORVEL_EDICAO="${QUORVEL_EDICAO}")

  file(GLOB test_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(test_srcs)
    add_executable(${name}_tests ${test_srcs})
    target_link_libraries(${name}_tests PRIVATE ${name} ${QL_TEST_DEPS} GTest::gtest GTest::gtest_main)
    # Every test sees the shared limit of its waits (limite_espera.h).
    target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR}/platform/tests)
    target_compile_definitions(${name}_tests PRIVATE
        QUORVEL_FIXTURES="${QUORVEL_FIXTURES_DIR}"
        QUORVEL_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests"
        QUORVEL_ARTIFACTS="${PROJECT_SOURCE_DIR}/build/artifacts"
        QUORVEL_CERTIFICADO_TESTE="${QUORVEL_CERTIFICADO_TESTE}")
    if(QL_QT)
      set(label qt)
    else()
      set(label pure)
    endif()
    set(serial FALSE)
    if(QL_SERIAL)
      set(serial TRUE)
    endif()
    gtest_discover_tests(${name}_tests
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES LABELS ${label} ENVIRONMENT "QT_QPA_PLATFORM=offscreen" RUN_SERIAL ${serial})
  endif()
endfunction()

# quorvel_embed_text(<target> <file> <namespace::function> <header>)
#   Compiles the file's bytes into <target> as `std::string_view function()` (declared in <header>),
#   regenerated whenever the file changes.
function(quorvel_embed_text target input function header)
  get_filename_component(base ${input} NAME)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/gerado/${base}.cpp)
  add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DFUNCTION=${function} -DHEADER=${header}
              -P ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
      DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
      COMMENT "Embedding ${base}"
      VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
