# Layers: which of our libraries each library may link, kept in one table (cmake/camadas.txt)
# that the folders' READMEs repeat line by line, in their "Links" section: one line a library,
# "- Library `x` links: `a`, `b`." (or "none of ours"), the whole list on that line; a reason
# may follow on indented lines. A library's line is in the README of its folder, else in the
# nearest README above it.
#
# At configuration, quorvel_verificar_camadas() fails on
#   - a library that links one of ours its row does not allow, or no longer links one its row
#     names (so that the rows stay what the libraries link),
#   - a library without a row (or whose row names another folder),
#   - a README line that differs from the table, or a row without its README line.
# The test `camadas_inclusoes` runs quorvel_verificar_inclusoes() (this file in script mode,
# QUORVEL_CAMADAS_INCLUSOES set): a library's sources include no header of a library that its
# row, followed through the rows of what it allows, does not reach.
#
# The table: one library a line, `<library> <folder> <library it may link>...`, blank lines and
# `#` comments ignored.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# Reads the table into the caller: QC_LIBS (every library, in the table's order), QC_PASTA_<lib>,
# QC_DEPS_<lib>, and QC_ERROS (what is malformed).
macro(quorvel_ler_camadas tabela)
  set(QC_LIBS)
  set(QC_ERROS)
  file(STRINGS ${tabela} _qc_linhas)
  foreach(_qc_linha IN LISTS _qc_linhas)
    string(REGEX REPLACE "#.*$" "" _qc_linha "${_qc_linha}")
    string(STRIP "${_qc_linha}" _qc_linha)
    if(_qc_linha STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" _qc_campos "${_qc_linha}")
    list(LENGTH _qc_campos _qc_n)
    if(_qc_n LESS 2)
      list(APPEND QC_ERROS "${tabela}: the row \"${_qc_linha}\" needs a library and its folder")
      continue()
    endif()
    list(POP_FRONT _qc_campos _qc_lib _qc_pasta)
    if(_qc_lib IN_LIST QC_LIBS)
      list(APPEND QC_ERROS "${tabela}: `${_qc_lib}` has two rows")
    endif()
    list(APPEND QC_LIBS ${_qc_lib})
    set(QC_PASTA_${_qc_lib} ${_qc_pasta})
    set(QC_DEPS_${_qc_lib} ${_qc_campos})
  endforeach()
  foreach(_qc_lib IN LISTS QC_LIBS)
    foreach(_qc_dep IN LISTS QC_DEPS_${_qc_lib})
      if(NOT _qc_dep IN_LIST QC_LIBS)
        list(APPEND QC_ERROS "${tabela}: the row of `${_qc_lib}` allows `${_qc_dep}`, which has no row")
      endif()
    endforeach()
  endforeach()
endmacro()

# The README that describes a folder: its own, else the nearest one above it.
function(quorvel_readme_da_pasta raiz pasta saida)
  set(p ${pasta})
  while(TRUE)
    if(EXISTS ${raiz}/${p}/README.md)
      set(${saida} ${p}/README.md PARENT_SCOPE)
      return()
    endif()
    get_filename_component(p ${p} DIRECTORY)
    if(p STREQUAL "")
      set(${saida} README.md PARENT_SCOPE)
      return()
    endif()
  endwhile()
endfunction()

# Called by quorvel_library for every library it makes.
function(quorvel_registrar_camada nome pasta)
  set_property(GLOBAL APPEND PROPERTY QUORVEL_CAMADAS_FEITAS ${nome})
  set_property(GLOBAL PROPERTY QUORVEL_CAMADA_PASTA_${nome} ${pasta})
  set_property(GLOBAL PROPERTY QUORVEL_CAMADA_DEPS_${nome} ${ARGN})
endfunction()

function(quorvel_verificar_camadas raiz tabela)
  file(RELATIVE_PATH tabela_rel ${raiz} ${tabela})
  quorvel_ler_camadas(${tabela})
  set(erros ${QC_ERROS})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tabela})

  # The links of what was built.
  get_property(feitas GLOBAL PROPERTY QUORVEL_CAMADAS_FEITAS)
  set(nossas ${QC_LIBS} ${feitas})
  foreach(lib IN LISTS feitas)
    get_property(pasta GLOBAL PROPERTY QUORVEL_CAMADA_PASTA_${lib})
    get_property(deps GLOBAL PROPERTY QUORVEL_CAMADA_DEPS_${lib})
    quorvel_readme_da_pasta(${raiz} ${pasta} readme)
    if(NOT lib IN_LIST QC_LIBS)
      list(APPEND erros "library `${lib}` (${pasta}) has no row in ${tabela_rel}: add \"${lib} ${pasta} <what it links>\" there and the line \"Library `${lib}` links: ...\" to ${readme}")
      continue()
    endif()
    if(NOT QC_PASTA_${lib} STREQUAL pasta)
      list(APPEND erros "library `${lib}` is made in ${pasta}, but its row in ${tabela_rel} says ${QC_PASTA_${lib}}: change the row")
    endif()
    foreach(dep IN LISTS deps)
      if(dep IN_LIST nossas AND NOT dep IN_LIST QC_DEPS_${lib} AND NOT dep STREQUAL lib)
        list(APPEND erros "library `${lib}` links `${dep}`, which ${readme} does not allow: stop linking it (${pasta}/CMakeLists.txt), or add `${dep}` to the row of `${lib}` in ${tabela_rel} and to its line in ${readme}, saying why")
      endif()
    endforeach()
    # A row says what the library links, no more: a link dropped leaves the row and README.
    foreach(dep IN LISTS QC_DEPS_${lib})
      if(NOT dep IN_LIST deps)
        list(APPEND erros "library `${lib}` no longer links `${dep}`: take `${dep}` out of the row of `${lib}` in ${tabela_rel} and out of its line in ${readme}")
      endif()
    endforeach()
  endforeach()

  # The READMEs say what the table says.
  set(readmes)
  foreach(lib IN LISTS QC_LIBS)
    quorvel_readme_da_pasta(${raiz} ${QC_PASTA_${lib}} readme)
    list(APPEND readmes ${readme})
    set(readme_de_${lib} ${readme})
  endforeach()
  # Every README of the folders (four levels down, below the build trees' reach), so that a line
  # in the wrong README or for a library without a row is found too.
  file(GLOB todos_readmes RELATIVE ${raiz} ${raiz}/README.md ${raiz}/*/README.md ${raiz}/*/*/README.md
       ${raiz}/*/*/*/README.md ${raiz}/*/*/*/*/README.md)
  list(FILTER todos_readmes EXCLUDE REGEX "^build/|/tests/")
  list(APPEND readmes ${todos_readmes})
  list(REMOVE_DUPLICATES readmes)
  foreach(readme IN LISTS readmes)
    if(NOT EXISTS ${raiz}/${readme})
      continue()
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${raiz}/${readme})
    file(STRINGS ${raiz}/${readme} linhas REGEX "^(- )?Library `[A-Za-z0-9_]+` links:")
    foreach(linha IN LISTS linhas)
      string(REGEX MATCH "^(- )?Library `([A-Za-z0-9_]+)` links:(.*)$" _ "${linha}")
      set(lib ${CMAKE_MATCH_2})
      set(resto "${CMAKE_MATCH_3}")
      string(REGEX MATCHALL "`[A-Za-z0-9_]+`" nomes "${resto}")
      list(TRANSFORM nomes REPLACE "`" "")
      if(NOT lib IN_LIST QC_LIBS)
        list(APPEND erros "${readme} has a line for `${lib}`, which has no row in ${tabela_rel}")
        continue()
      endif()
      if(NOT readme STREQUAL readme_de_${lib})
        list(APPEND erros "the line of `${lib}` belongs in ${readme_de_${lib}}, not in ${readme}")
      endif()
      set(vista_${lib} TRUE)
      set(tabela_deps ${QC_DEPS_${lib}})
      set(faltam ${tabela_deps})
      set(sobram ${nomes})
      if(nomes)
        list(REMOVE_ITEM faltam ${nomes})
      endif()
      if(tabela_deps)
        list(REMOVE_ITEM sobram ${tabela_deps})
      endif()
      if(faltam OR sobram)
        list(JOIN faltam ", " faltam_t)
        list(JOIN sobram ", " sobram_t)
        list(APPEND erros "${readme} and ${tabela_rel} differ on `${lib}` (only in the table: ${faltam_t}; only in the README: ${sobram_t}): make them say the same")
      endif()
    endforeach()
  endforeach()
  foreach(lib IN LISTS QC_LIBS)
    if(NOT vista_${lib})
      list(APPEND erros "${readme_de_${lib}} has no line \"Library `${lib}` links: ...\" (the row of `${lib}` in ${tabela_rel})")
    endif()
  endforeach()

  if(erros)
    list(JOIN erros "\n  " texto)
    message(FATAL_ERROR "Layers (${tabela_rel}):\n  ${texto}")
  endif()
endfunction()

# The includes of each library's own sources (not its tests) against the table.
function(quorvel_verificar_inclusoes raiz tabela)
  file(RELATIVE_PATH tabela_rel ${raiz} ${tabela})
  quorvel_ler_camadas(${tabela})
  set(erros ${QC_ERROS})
  # Who keeps each header name.
  foreach(lib IN LISTS QC_LIBS)
    file(GLOB hs RELATIVE ${raiz}/${QC_PASTA_${lib}} ${raiz}/${QC_PASTA_${lib}}/*.h)
    foreach(h IN LISTS hs)
      string(MAKE_C_IDENTIFIER "${h}" id)
      list(APPEND dono_${id} ${lib})
    endforeach()
  endforeach()
  foreach(lib IN LISTS QC_LIBS)
    # What the row reaches, following the rows of what it allows.
    set(alcance ${lib})
    set(fila ${QC_DEPS_${lib}})
    while(fila)
      list(POP_FRONT fila d)
      if(NOT d IN_LIST alcance)
        list(APPEND alcance ${d})
        list(APPEND fila ${QC_DEPS_${d}})
      endif()
    endwhile()
    set(pasta ${QC_PASTA_${lib}})
    quorvel_readme_da_pasta(${raiz} ${pasta} readme)
    file(GLOB fontes RELATIVE ${raiz} ${raiz}/${pasta}/*.h ${raiz}/${pasta}/*.cpp)
    foreach(fonte IN LISTS fontes)
      file(STRINGS ${raiz}/${fonte} incs REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(inc IN LISTS incs)
        string(REGEX MATCH "\"([^\"]+)\"" _ "${inc}")
        get_filename_component(h "${CMAKE_MATCH_1}" NAME)
        string(MAKE_C_IDENTIFIER "${h}" id)
        set(donos ${dono_${id}})
        if(NOT donos)
          continue() # a generated header, or one outside our libraries
        endif()
        set(alcancado FALSE)
        foreach(d IN LISTS donos)
          if(d IN_LIST alcance)
            set(alcancado TRUE)
          endif()
        endforeach()
        if(NOT alcancado)
          list(JOIN donos ", " donos_t)
          list(APPEND erros "${fonte} (library `${lib}`) includes ${h} of `${donos_t}`, which the line of `${lib}` in ${readme} does not reach: move what it needs into a library below, or allow the link in ${tabela_rel} and ${readme}, saying why")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(erros)
    list(JOIN erros "\n  " texto)
    message(FATAL_ERROR "Includes across layers (${tabela_rel}):\n  ${texto}")
  endif()
  message(STATUS "Includes across layers: every library includes only what its row reaches")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND QUORVEL_CAMADAS_INCLUSOES)
  quorvel_verificar_inclusoes(${QUORVEL_RAIZ} ${QUORVEL_CAMADAS_TABELA})
endif()

# The suite's tests of the layers: the includes of the tree, and the checks themselves on small
# trees with a planted fault each.
function(quorvel_testes_camadas)
  add_test(NAME camadas_inclusoes
           COMMAND ${CMAKE_COMMAND} -DQUORVEL_CAMADAS_INCLUSOES=ON -DQUORVEL_RAIZ=${PROJECT_SOURCE_DIR}
                   -DQUORVEL_CAMADAS_TABELA=${PROJECT_SOURCE_DIR}/cmake/camadas.txt
                   -P ${PROJECT_SOURCE_DIR}/cmake/camadas.cmake)
  add_test(NAME camadas_verificacao
           COMMAND ${CMAKE_COMMAND} -DQUORVEL_CAMADAS=${PROJECT_SOURCE_DIR}/cmake/camadas.cmake
                   -DQUORVEL_TRABALHO=${CMAKE_BINARY_DIR}/camadas_teste -DGERADOR=${CMAKE_GENERATOR}
                   -P ${PROJECT_SOURCE_DIR}/cmake/tests/camadas_teste.cmake)
endfunction()
