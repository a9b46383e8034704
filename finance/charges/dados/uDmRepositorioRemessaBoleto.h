// TDmRepositorioRemessaBoleto: the history of generated remittance files ("RepositorioRemessaBoleto",
// table "repositorioremessaboleto", slot 1, "Adm" service) and the export of a stored original
// file after its size and SHA-256 were checked.
#pragma once

#include <cstdint>
#include <string>

#include "classBase.h"
#include "uDMBase.h"

class TClassRepositorioRemessaBoleto : public TClassBase {
public:
    TDateTime Data = 0;
    std::int32_t NumeroRemessa = 0;
    std::string Remessa;
    std::int32_t Banco_Ref = 0;
    std::int32_t Usuario_Ref = 0;
    std::int32_t Tamanho = 0;
    std::string BancoNumero;
    std::string BancoDescricao;
    std::string Agencia;
    std::string Conta;
    std::string UsuarioNome;
    std::string NomeArquivo;
    std::string HashArquivo;     // SHA-256 of the file's bytes, hexadecimal
    std::string RemessaBase64;
    std::string Disponivel;      // "S" when the original file is kept

    QV_REGISTRO(TClassRepositorioRemessaBoleto, TClassBase, QV_CAMPO_DATAHORA(Data), QV_CAMPO(NumeroRemessa),
                QV_CAMPO(Remessa), QV_CAMPO(Banco_Ref), QV_CAMPO(Usuario_Ref), QV_CAMPO(Tamanho), QV_CAMPO(BancoNumero),
                QV_CAMPO(BancoDescricao), QV_CAMPO(Agencia), QV_CAMPO(Conta), QV_CAMPO(UsuarioNome), QV_CAMPO(NomeArquivo),
                QV_CAMPO(HashArquivo), QV_CAMPO(RemessaBase64), QV_CAMPO(Disponivel))
};

class TDmRepositorioRemessaBoleto : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 20;
    explicit TDmRepositorioRemessaBoleto(QObject* parent = nullptr);

    bool Buscar(const std::string& filtro);
    // Buscar with "consulta=1&" in front (pages of 200 with "inicio=<offset>"; "conteudo=1" brings the file).
    bool ConsultarArquivos(const std::string& filtro);
    bool BuscarFiltros(const std::string& tabela);
    bool Incluir(TClassRepositorioRemessaBoleto& o);
    bool Alterar(TClassRepositorioRemessaBoleto& o);
    bool Excluir(const std::string& id);
    static void CarregarObjetoRepositorioRemessaBoleto(TClassRepositorioRemessaBoleto& o, std::int32_t numero,
                                                       const std::string& conteudo);
    // Writes the stored original file of one history row; raises std::runtime_error on failure.
    void ExportarArquivo(std::int32_t referencia, const std::string& destino);

    qv::MemTable& Tabela();   // slot 1
};

std::string CalcularHashSHA256(const std::string& bytes);
// The decoded bytes, or std::runtime_error: "Arquivo original indisponivel neste historico." when
// nothing is kept, "Falha na integridade do arquivo remessa." when size or hash differ.
std::string ConferirArquivoRemessa(const std::string& base64, const std::string& hash, std::int64_t tamanho);
// Checks, then writes the file whole (temporary file renamed over the destination).
void GravarArquivoRemessa(const std::string& destino, const std::string& base64, const std::string& hash,
                          std::int64_t tamanho);
