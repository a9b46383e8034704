/*
 * Reads and writes the company row, its pictures and its support telephones through the request
 * helpers inherited from TDmBase. The searches fill the tables of slots 1 and 4, which Tabela and
 * TabelaTelefones then hand out by reference. Saving the company takes several requests in a fixed
 * order, pictures first and the row last. The telephone methods are single requests on their own
 * slot.
 */
#include "uDmMinhaEmpresa.h"

#include "classMinhaEmpresaImagem.h"

TDmMinhaEmpresa::TDmMinhaEmpresa(QObject* parent) : TDmBase("Adm", parent) {}

qv::MemTable& TDmMinhaEmpresa::Tabela() { return *RTabela(1, kTabelaMinhaEmpresa, true); }
qv::MemTable& TDmMinhaEmpresa::TabelaTelefones() { return *RTabela(4, kTabelaTelefoneSuporte, true); }

bool TDmMinhaEmpresa::Buscar(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    // Buscar01 takes the success callback before the error callback, the reverse of this method's
    // parameters.
    if (FuncaoSucessoBusca)
        return Buscar01(1, kTabelaMinhaEmpresa, "MinhaEmpresa/" + Filtro, std::move(FuncaoSucessoBusca),
                        std::move(FuncaoErroBusca), true, true);
    try {
        return Buscar01(1, kTabelaMinhaEmpresa, "MinhaEmpresa/" + Filtro, {}, std::move(FuncaoErroBusca), true, true);
    } catch (const ERestConsulta&) {
        // the read showed its message; the caller sees false and keeps no row
        return false;
    }
}

bool TDmMinhaEmpresa::Alterar(TClassMinhaEmpresa& MinhaEmpresa)
{
    // Pairs a picture field of the caller's object with the name sent in Campo. It holds a pointer
    // so that the clearing loop below empties the caller's own fields.
    struct Figura {
        std::string* campo;
        const char* nome;
    };
    const Figura figuras[] = {{&MinhaEmpresa.Logotipo, "logotipo"},
                              {&MinhaEmpresa.Banner1, "banner1"},
                              {&MinhaEmpresa.Banner2, "banner2"},
                              {&MinhaEmpresa.PerfilCapa, "perfilcapa"},
                              {&MinhaEmpresa.PerfilLogo, "perfillogo"}};
    bool todas = true;
    for (const Figura& f : figuras) {
        TClassMinhaEmpresaImagem imagem;
        imagem.Referencia = MinhaEmpresa.Referencia;
        imagem.Imagem = *f.campo;
        imagem.Campo = f.nome;
        // Nothing is rolled back on a refusal: if banner2 is refused, logotipo and banner1 have
        // already been sent, while both profile pictures and the row are not.
        if (!Alterar01(2, "minhaempresa", "MinhaEmpresaImagem", &imagem, {}, {})) {
            todas = false;
            break;
        }
    }
    // Emptied before the row is sent, so that the row does not carry the pictures a second time.
    // After a false result the caller must fill the fields again before retrying.
    for (const Figura& f : figuras) f.campo->clear();
    if (!todas) return false;
    return Alterar01(1, "minhaempresa", "MinhaEmpresa", &MinhaEmpresa, {}, {});
}

bool TDmMinhaEmpresa::BuscarTelefoneSuporte(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    if (FuncaoSucessoBusca)
        return Buscar01(4, kTabelaTelefoneSuporte, "TelefoneSuporte/" + Filtro, std::move(FuncaoSucessoBusca),
                        std::move(FuncaoErroBusca), true, true);
    try {
        return Buscar01(4, kTabelaTelefoneSuporte, "TelefoneSuporte/" + Filtro, {}, std::move(FuncaoErroBusca), true,
                        true);
    } catch (const ERestConsulta&) {
        // the read showed its message; the caller sees false and lists no telephone
        return false;
    }
}

bool TDmMinhaEmpresa::IncluirTelefoneSuporte(TClassTelefoneSuporte& Telefone)
{
    return Incluir01(4, "TelefoneSuporte", "TelefoneSuporte", &Telefone, {}, {});
}

bool TDmMinhaEmpresa::AlterarTelefoneSuporte(TClassTelefoneSuporte& Telefone)
{
    return Alterar01(4, "TelefoneSuporte", "TelefoneSuporte", &Telefone, {}, {});
}

bool TDmMinhaEmpresa::ExcluirTelefoneSuporte(const std::string& Ref)
{
    return Excluir01(4, "TelefoneSuporte", "TelefoneSuporte", Ref, true);
}
