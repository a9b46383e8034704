# The layer checks on a tree of two libraries, `baixa` (links none of ours) and `alta` (links
# `baixa`): the sound tree passes, and each planted fault fails, naming the library, what it
# links or includes and the file to change.
#   cmake -DQUORVEL_CAMADAS=<cmake/camadas.cmake> -DQUORVEL_TRABALHO=<scratch folder> -P camadas_teste.cmake

cmake_minimum_required(VERSION 3.25)
set(falhas)

# Writes the tree of a case into ${QUORVEL_TRABALHO}/<nome>. Options change the sound tree.
function(escrever_arvore nome)
  cmake_parse_arguments(A "" "TABELA;README_BAIXA;README_ALTA;LINKS_BAIXA;INCLUI_BAIXA;EXTRA" "" ${ARGN})
  set(d ${QUORVEL_TRABALHO}/${nome})
  file(REMOVE_RECURSE ${d})
  # The sound tree's parts, for those the case does not give.
  foreach(par
      "TABELA|# a comment\nbaixa  baixa\n\nalta   alta   baixa\n"
      "README_BAIXA|# baixa\n\n- Library `baixa` links: none of ours.\n"
      "README_ALTA|# alta\n\n- Library `alta` links: `baixa`.\n  Why: it reads what baixa keeps.\n"
      "INCLUI_BAIXA|b.h")
    string(FIND "${par}" "|" p)
    string(SUBSTRING "${par}" 0 ${p} chave)
    math(EXPR p "${p} + 1")
    string(SUBSTRING "${par}" ${p} -1 valor)
    if(NOT DEFINED A_${chave})
      set(A_${chave} "${valor}")
    endif()
  endforeach()
  file(WRITE ${d}/cmake/camadas.txt "${A_TABELA}")
  file(WRITE ${d}/baixa/README.md "${A_README_BAIXA}")
  file(WRITE ${d}/alta/README.md "${A_README_ALTA}")
  file(WRITE ${d}/baixa/b.h "#pragma once\n")
  file(WRITE ${d}/baixa/b.cpp "#include \"${A_INCLUI_BAIXA}\"\n#include <string>\n")
  file(WRITE ${d}/alta/a.h "#pragma once\n#include \"b.h\"\n")
  file(WRITE ${d}/alta/a.cpp "#include \"a.h\"\n#include \"gerado_em_outro_lugar.h\"\n")
  file(WRITE ${d}/CMakeLists.txt
       "cmake_minimum_required(VERSION 3.25)\nproject(camadas_teste NONE)\ninclude(${QUORVEL_CAMADAS})\n"
       "quorvel_registrar_camada(baixa baixa ${A_LINKS_BAIXA})\n"
       "quorvel_registrar_camada(alta alta baixa Externa::Biblioteca)\n"
       "${A_EXTRA}\n"
       "quorvel_verificar_camadas(\${CMAKE_SOURCE_DIR} \${CMAKE_SOURCE_DIR}/cmake/camadas.txt)\n")
endfunction()

# Runs the configuration (or the include check, INCLUSOES) of a case and checks its outcome:
# success, or a failure whose output holds every text in ESPERADO.
function(verificar nome)
  cmake_parse_arguments(V "INCLUSOES;PASSA" "" "ESPERADO" ${ARGN})
  set(d ${QUORVEL_TRABALHO}/${nome})
  if(V_INCLUSOES)
    execute_process(COMMAND ${CMAKE_COMMAND} -DQUORVEL_CAMADAS_INCLUSOES=ON -DQUORVEL_RAIZ=${d}
                            -DQUORVEL_CAMADAS_TABELA=${d}/cmake/camadas.txt -P ${QUORVEL_CAMADAS}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${d} -B ${d}/build -G ${GERADOR}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  endif()
  string(REGEX REPLACE "[ \t\r\n]+" " " texto "${out}${err}")
  if(V_PASSA)
    if(NOT rc EQUAL 0)
      set(falhas "${falhas}\n${nome}: should pass, failed with: ${texto}" PARENT_SCOPE)
    endif()
    return()
  endif()
  if(rc EQUAL 0)
    set(falhas "${falhas}\n${nome}: should fail, passed" PARENT_SCOPE)
    return()
  endif()
  foreach(e IN LISTS V_ESPERADO)
    string(FIND "${texto}" "${e}" p)
    if(p EQUAL -1)
      set(falhas "${falhas}\n${nome}: the message lacks \"${e}\": ${texto}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

escrever_arvore(sadia)
verificar(sadia PASSA)
verificar(sadia INCLUSOES PASSA)

escrever_arvore(link_para_cima LINKS_BAIXA alta)
verificar(link_para_cima ESPERADO "library `baixa` links `alta`" "baixa/README.md does not allow"
          "baixa/CMakeLists.txt" "row of `baixa` in cmake/camadas.txt")

# `alta` made without its link to `baixa`: its row (and README) would say more than it links.
escrever_arvore(link_deixado EXTRA "set_property(GLOBAL PROPERTY QUORVEL_CAMADA_DEPS_alta Externa::Biblioteca)")
verificar(link_deixado ESPERADO "library `alta` no longer links `baixa`" "row of `alta` in cmake/camadas.txt" "alta/README.md")

escrever_arvore(readme_diferente README_BAIXA "- Library `baixa` links: `alta`.\n")
verificar(readme_diferente ESPERADO "baixa/README.md and cmake/camadas.txt differ on `baixa`" "only in the README: alta")

escrever_arvore(readme_sem_linha README_ALTA "# alta\n\nLinks baixa.\n")
verificar(readme_sem_linha ESPERADO "alta/README.md has no line" "`alta`")

escrever_arvore(linha_fora_do_lugar
                README_ALTA "- Library `alta` links: `baixa`.\n- Library `baixa` links: none of ours.\n")
verificar(linha_fora_do_lugar ESPERADO "the line of `baixa` belongs in baixa/README.md, not in alta/README.md")

escrever_arvore(linha_sem_biblioteca
                README_BAIXA "- Library `baixa` links: none of ours.\n- Library `fantasma` links: none of ours.\n")
verificar(linha_sem_biblioteca ESPERADO "baixa/README.md has a line for `fantasma`, which has no row in cmake/camadas.txt")

escrever_arvore(biblioteca_sem_linha EXTRA "quorvel_registrar_camada(nova alta/nova baixa)")
verificar(biblioteca_sem_linha ESPERADO "library `nova` (alta/nova) has no row in cmake/camadas.txt")

escrever_arvore(tabela_com_desconhecida TABELA "baixa baixa fantasma\nalta alta baixa\n")
verificar(tabela_com_desconhecida ESPERADO "the row of `baixa` allows `fantasma`, which has no row")

escrever_arvore(inclusao_para_cima INCLUI_BAIXA "a.h")
verificar(inclusao_para_cima PASSA)
verificar(inclusao_para_cima INCLUSOES ESPERADO "baixa/b.cpp (library `baixa`) includes a.h of `alta`"
          "the line of `baixa` in baixa/README.md does not reach" "cmake/camadas.txt")

# An include reached through the rows of what a library allows passes: `topo` links `alta`
# only and includes b.h of `baixa`, which `alta` allows.
escrever_arvore(inclusao_por_alcance
                TABELA "baixa baixa\nalta alta baixa\ntopo alta/topo alta\n"
                README_ALTA "- Library `alta` links: `baixa`.\n- Library `topo` links: `alta`.\n")
file(WRITE ${QUORVEL_TRABALHO}/inclusao_por_alcance/alta/topo/t.cpp "#include \"b.h\"\n")
verificar(inclusao_por_alcance INCLUSOES PASSA)

# A plain target_link_libraries after the library was made counts as a link of it.
escrever_arvore(link_depois EXTRA "add_library(baixa INTERFACE)\nadd_library(alta INTERFACE)\ntarget_link_libraries(baixa INTERFACE alta)")
verificar(link_depois ESPERADO "library `baixa` links `alta`" "baixa/README.md does not allow")

# A library made by hand, outside quorvel_library, is held to a row like the others.
escrever_arvore(biblioteca_por_fora EXTRA "add_library(solta INTERFACE)")
verificar(biblioteca_por_fora ESPERADO "library `solta`" "is made outside quorvel_library and held to no row")

# An include in angle brackets, by a path up and across the tree, is read as any other.
escrever_arvore(inclusao_angular)
file(WRITE ${QUORVEL_TRABALHO}/inclusao_angular/baixa/c.cpp "#include <../alta/a.h>\n#include <vector>\n")
verificar(inclusao_angular INCLUSOES ESPERADO "baixa/c.cpp (library `baixa`) includes a.h of `alta`")

# A header that no library keeps (in a subfolder) relays what it includes to whoever includes it.
escrever_arvore(inclusao_por_reles)
file(WRITE ${QUORVEL_TRABALHO}/inclusao_por_reles/baixa/detalhe/r.h "#pragma once\n#include \"a.h\"\n")
file(WRITE ${QUORVEL_TRABALHO}/inclusao_por_reles/baixa/c.cpp "#include \"detalhe/r.h\"\n")
verificar(inclusao_por_reles INCLUSOES ESPERADO "baixa/c.cpp (library `baixa`) includes a.h of `alta` through baixa/detalhe/r.h")
# The same header relaying what the row reaches passes.
file(WRITE ${QUORVEL_TRABALHO}/inclusao_por_reles/baixa/detalhe/r.h "#pragma once\n#include \"../b.h\"\n#include <string>\n")
verificar(inclusao_por_reles INCLUSOES PASSA)

if(falhas)
  message(FATAL_ERROR "Layer checks:${falhas}")
endif()
message(STATUS "Layer checks: the sound tree passes and every planted fault fails with its message")
