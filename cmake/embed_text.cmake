# Build step: turns a checked-in text file into C++ (a function returning its bytes).
# cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DFUNCTION=<qualified name> -DHEADER=<header to include> -P embed_text.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "([^\n]{1,120},)" "\\1\n" bytes "${bytes}")
string(REGEX MATCH "^(.*)::([^:]+)$" _ "${FUNCTION}")
set(ns "${CMAKE_MATCH_1}")
set(fn "${CMAKE_MATCH_2}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}: do not edit.\n#include \"${HEADER}\"\n\nnamespace ${ns} {\n\nnamespace {\nconstexpr char kDados[${size} + 1] = {\n${bytes}'\\0'};\n}\n\nstd::string_view ${fn}() { return std::string_view(kDados, ${size}); }\n\n} // namespace ${ns}\n")
