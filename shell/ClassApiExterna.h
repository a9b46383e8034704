// TClassRetornoCnpj: the public registration data of a company number, as the company-number
// look-up answers it (texts at most 99 characters, the number at most 30).
#pragma once

#include <cstdint>
#include <string>

// Holds one look-up answer as plain values, with no base class and no registered field list, so
// whoever fills it copies field by field. Numbers start at 0 and flags at false, so a value
// missing from the answer looks the same as a real 0 or false. Dates stay as text. cnpj is text
// and keeps its leading zeros, but cep is a number and loses them: 01001000 is held as 1001000 and
// needs padding to eight digits for display.
struct TClassRetornoCnpj {
    std::string cnpj;
    std::string identificador_matriz_filial;
    std::string descricao_matriz_filial;
    std::string razao_social;
    std::string nome_fantasia;
    std::int64_t situacao_cadastral = 0;
    std::string descricao_situacao_cadastral;
    std::string data_situacao_cadastral;
    std::string motivo_situacao_cadastral;
    std::string nome_cidade_exterior;
    std::int64_t codigo_natureza_juridica = 0;
    std::string data_inicio_atividade;
    std::int64_t cnae_fiscal = 0;
    std::string cnae_fiscal_descricao;
    std::string descricao_tipo_logradouro;
    std::string logradouro;
    std::string numero;
    std::string complemento;
    std::string bairro;
    std::int64_t cep = 0;
    std::string uf;
    std::int64_t codigo_municipio = 0;
    std::string municipio;
    std::string ddd_telefone_1;
    std::string ddd_telefone_2;
    std::string ddd_fax;
    std::int64_t qualificacao_do_responsavel = 0;
    std::int64_t capital_social = 0;
    std::int64_t porte = 0;
    std::string descricao_porte;
    bool opcao_pelo_simples = false;
    std::string data_opcao_pelo_simples;
    std::string data_exclusao_do_simples;
    bool opcao_pelo_mei = false;
    std::string situacao_especial;
    std::string data_situacao_especial;
};
