// Toledo family: Toledo (one items file), MGV5, MGV5 Ver1, MGV6, MGV7 and Triunfo (the MGV file
// set, Triunfo with the RDC 429 nutrition fields).
#include "FscCargaBalLeiautes.h"

namespace cargabal {

namespace {

using M = TFscCargaBalModelo;
using T = TTipoArquivo;
using R = TFscCargaBalRegistro;

// Takes no context because it refuses nothing: all four sale types have a code here, and a value
// outside the enumeration is written as sale by weight.
char CodigoTipoVenda(TFscCargaBalTipoVenda tipo)
{
    switch (tipo) {
    case TFscCargaBalTipoVenda::tpvPeso: return '0';
    case TFscCargaBalTipoVenda::tpvUnidade: return '1';
    case TFscCargaBalTipoVenda::tpvEAN13: return '2';
    case TFscCargaBalTipoVenda::tpvEAN13Und: return '5';
    }
    return '0';
}

// Fields 1-68 shared by the MGV item layouts: department, sale type, code, price, shelf life, name.
void InicioItemMgv(R& r, const TFscCargaBalItem& item)
{
    // The price has six digits with two implied decimals: 12.34 gives 001234, 9999.99 is the
    // largest that fits, and 10000.00 is refused.
    r.Numero(item.Setor.Codigo, 2, "Setor")
        .Caractere(CodigoTipoVenda(item.Tipo))
        .Numero(item.Codigo, 6, "Código")
        .Valor(item.ValorVenda, 6, 2, "Valor de venda")
        .Numero(item.Validade, 3, "Validade")
        .Texto(item.Descricao, 50);
}

// The recipe travels inside the item record, cut or padded to 250 characters, so this model needs
// no separate extra-information record. The total is 320 characters.
std::string ItemToledo(const TFscCargaBalContexto& c, const TFscCargaBalItem& item)
{
    R r(c, 320);
    r.Numero(item.Setor.Codigo, 2, "Setor")
        .Numero(item.ModeloEtiqueta, 2, "Modelo de etiqueta")
        .Caractere(CodigoTipoVenda(item.Tipo))
        .Numero(item.Codigo, 6, "Código")
        .Valor(item.ValorVenda, 6, 2, "Valor de venda")
        .Numero(item.Validade, 3, "Validade")
        .Texto(item.Descricao, 50)
        .Texto(item.InformacaoExtra.Receita, 250);
    return std::move(r.Linha());
}

// Writes the item's own code where ItemMgv writes the extra-information code; GerarToledo gives
// the recipe record of this model the same number. The nutrition code has four digits here against
// six in ItemMgv, so 10000 is refused. The record has 113 characters.
std::string ItemMgv5Ver1(const TFscCargaBalContexto& c, const TFscCargaBalItem& item)
{
    R r(c, 113);
    InicioItemMgv(r, item);
    r.Numero(item.Codigo, 6, "Código")
        .Zeros(3)
        .Numero(item.Nutricional.Codigo, 4, "Código nutricional")
        .Texto(std::to_string(item.ImpValidade), 1)
        .Texto(std::to_string(item.ImpEmbalagem), 1)
        .Numero(item.CodigoFornecedor, 4, "Código do fornecedor")
        .TextoZeros(item.Lote, 12)
        .Zeros(11)
        .Zeros(1)
        .Zeros(2);
    return std::move(r.Linha());
}

// Builds the 150-character record of MGV5, MGV6, MGV7 and Triunfo. codigoInfo must be the number
// also passed to InformacaoExtra, since it is what ties the item to its recipe record.
std::string ItemMgv(const TFscCargaBalContexto& c, const TFscCargaBalItem& item, int codigoInfo, bool mgv5)
{
    R r(c, 150);
    InicioItemMgv(r, item);
    r.Numero(codigoInfo, 6, "Código da informação extra")
        .Zeros(4)
        .Numero(item.Nutricional.Codigo, 6, "Código nutricional")
        .Texto(std::to_string(item.ImpValidade), 1)
        .Texto(std::to_string(item.ImpEmbalagem), 1)
        .Numero(item.CodigoFornecedor, 4, "Código do fornecedor")
        .TextoZeros(item.Lote, 12)
        .Zeros(11)
        .Zeros(1)
        .Zeros(4)
        .Numero(item.CodigoTara, 4, "Código da tara")
        .Numero(item.CodigoFracionador, 4, "Código do fracionador");
    // MGV5 gets eight zeros in place of the two extra-field codes, so the fields after them stay
    // in the same columns.
    if (mgv5)
        r.Zeros(4).Zeros(4);
    else
        r.Numero(item.CodigoExtra1, 4, "Código do campo extra 1").Numero(item.CodigoExtra2, 4, "Código do campo extra 2");
    // TextoZeros keeps the first 12 characters, so a full 13-digit EAN loses its last one, the
    // check digit.
    r.Numero(item.CodigoConservacao, 4, "Código de conservação")
        .TextoZeros(item.EAN13Fornecedor, 12);
    return std::move(r.Linha());
}

std::string InformacaoExtra(const TFscCargaBalContexto& c, const TFscCargaBalItem& item, int codigo)
{
    R r(c, 946);
    r.Numero(codigo, 6, "Código da informação extra")
        .Texto(item.InformacaoExtra.Observacao, 100)
        .Texto(item.InformacaoExtra.Receita, 840);
    return std::move(r.Linha());
}

void NutricionalN(R& r, const TFscCargaBalNutricional& n)
{
    // The enumerations are written as their numeric values, so changing an enumerator's value
    // changes the code in the file. The three-digit amounts hold one decimal: 12.5 gives 125, and
    // 100 is refused. The block takes 45 characters.
    r.Caractere('N')
        .Numero(n.Codigo, 6, "Código nutricional")
        .Zeros(1)
        .Numero(n.Qtd, 3, "Porção")
        .Numero(int(n.UndPorcao), 1, "Unidade da porção")
        .Numero(n.PartInteira, 2, "Parte inteira da medida caseira")
        .Numero(int(n.PartDecimal), 1, "Parte decimal da medida caseira")
        .Numero(int(n.MedCaseira), 2, "Medida caseira")
        .Numero(n.ValorEnergetico, 4, "Valor energético")
        .Valor(n.Carboidrato, 4, 1, "Carboidratos")
        .Valor(n.Proteina, 3, 1, "Proteínas")
        .Valor(n.GorduraTotal, 3, 1, "Gorduras totais")
        .Valor(n.GorduraSaturada, 3, 1, "Gorduras saturadas")
        .Valor(n.GorduraTrans, 3, 1, "Gorduras trans")
        .Valor(n.Fibra, 3, 1, "Fibra alimentar")
        .Valor(n.Sodio, 5, 1, "Sódio");
}

// Layouts N7 (MGV7) and NT (Triunfo).
void Nutricional429(R& r, const TFscCargaBalNutricional& n, bool mgv7)
{
    // The older nutrition block comes first and the RDC 429 fields follow the bar. The four zeros
    // of MGV7 put that bar at position 50 instead of 46.
    NutricionalN(r, n);
    if (mgv7) r.Zeros(4);
    // Amounts are truncated to one decimal, not rounded: 12.39 gives 123 in a three-digit field.
    r.Caractere('|')
        .Caractere(n.QtdeAutomaticaPorcao429 ? '1' : '0')
        .Numero(n.QtdePorcEmb429, 3, "Porções por embalagem")
        .Numero(n.QtdePorcao429, 3, "Porção (RDC 429)")
        .Numero(int(n.UndPorcao429), 1, "Unidade da porção (RDC 429)")
        .Numero(n.PartIntMedidaCaseira429, 2, "Parte inteira da medida caseira (RDC 429)")
        .Numero(int(n.PartDecMedidaCaseira429), 1, "Parte decimal da medida caseira (RDC 429)")
        .Numero(int(n.MedCaseira429), 2, "Medida caseira (RDC 429)")
        .Numero(n.ValorEnergetico429, 4, "Valor energético (RDC 429)")
        .Valor(n.Carboidrato429, 4, 1, "Carboidratos (RDC 429)")
        .ValorReal(n.AcucaresTotais429, 3, 1, "Açúcares totais")
        .ValorReal(n.AcucaresAdicionados429, 3, 1, "Açúcares adicionados")
        .ValorReal(n.Proteinas429, 3, 1, "Proteínas (RDC 429)")
        .ValorReal(n.GordurasTotais429, 3, 1, "Gorduras totais (RDC 429)")
        .ValorReal(n.GordurasSaturadas429, 3, 1, "Gorduras saturadas (RDC 429)")
        .ValorReal(n.GordurasTrans429, 3, 1, "Gorduras trans (RDC 429)")
        .ValorReal(n.FibraAlimentar429, 3, 1, "Fibra alimentar (RDC 429)")
        .ValorReal(n.Sodio429, 5, 1, "Sódio (RDC 429)")
        .Numero(n.AltoAcucar429, 1, "Alto em açúcar adicionado")
        .Numero(n.AltoGordura429, 1, "Alto em gordura saturada")
        .Numero(n.AltoSodio429, 1, "Alto em sódio")
        .ValorReal(n.Lactose429, 5, 1, "Lactose")
        .ValorReal(n.Galactose429, 5, 1, "Galactose");
    // Triunfo ends before this point, at 106 characters. MGV7 adds the print flag for 111, and 131
    // when the extended fields are on; these are added to the three-digit fields, not written in
    // their place.
    if (mgv7) {
        r.Numero(n.ImprimeLactoseGalactose, 1, "Imprime lactose e galactose");
        if (n.ImprimeCamposEstendido)
            r.ValorReal(n.AcucaresAdicionadosEstendido429, 5, 1, "Açúcares adicionados (estendido)")
                .ValorReal(n.AcucaresTotaisEstendido429, 5, 1, "Açúcares totais (estendido)")
                .ValorReal(n.GordurasTotaisEstendido429, 5, 1, "Gorduras totais (estendido)")
                .ValorReal(n.ProteinasEstendido429, 5, 1, "Proteínas (estendido)");
    }
}

std::string Tara(const TFscCargaBalContexto& c, const TFscCargaBalTara& t, bool layoutB)
{
    R r(c, 38);
    if (layoutB) {
        r.Caractere('N')
            .Numero(t.Codigo, 4, "Código da tara")
            .Numero(t.TipoTara, 1, "Tipo de tara")
            .Valor(t.Valor, 6, 3, "Tara");
        // The maximum is written only for type 1. Six zeros hold its place for other types, so the
        // description starts at the same column.
        if (t.TipoTara == 1)
            r.Valor(t.ValorMaximoTara, 6, 3, "Tara máxima");
        else
            r.Zeros(6);
    } else {
        r.Numero(t.Codigo, 4, "Código da tara").Valor(t.Valor, 6, 3, "Tara");
    }
    r.Texto(t.Descricao, 20);
    return std::move(r.Linha());
}

// Shared by suppliers, portioners, conservation and the extra fields: 104 characters plus 56 per
// line, so 384 for five lines and 272 for three. The pointers avoid copying the strings and must
// stay valid during the call.
std::string Linhas(const TFscCargaBalContexto& c, int codigo, const char* campo, const std::string& observacao,
                   std::initializer_list<const std::string*> linhas)
{
    R r(c, 104 + 56 * linhas.size());
    r.Numero(codigo, 4, campo).Texto(observacao, 100);
    for (const auto* l : linhas) r.Texto(*l, 56);
    return std::move(r.Linha());
}

std::string LinhaTecla(const TFscCargaBalContexto& c, const TFscCargaBalItem& item)
{
    R r(c, 291);
    // The key number has two digits and the page one, so key 100 or page 10 is refused.
    r.Numero(item.Teclado.Codigo_Teclado, 2, "Teclado")
        .Numero(item.Teclado.Pagina_Teclado, 1, "Página do teclado")
        .Numero(item.Teclado.Tecla, 2, "Tecla")
        .Numero(item.Codigo, 6, "Código")
        .Zeros(1)
        .Texto(item.Descricao, 24)
        .Brancos(255);
    return std::move(r.Linha());
}

// The text depends on the keyboard code alone, so items on the same keyboard give identical lines.
// Keyboard 3 starts with OBS03TECLADO 3.
std::string CabecalhoTeclado(const TFscCargaBalContexto& c, const TFscCargaBalItem& item)
{
    R r(c, 105);
    r.Constante("OBS")
        .Numero(item.Teclado.Codigo_Teclado, 2, "Teclado")
        .Texto("TECLADO " + std::to_string(item.Teclado.Codigo_Teclado), 100);
    return std::move(r.Linha());
}

std::string Operador(const TFscCargaBalContexto& c, const TFscCargaBalOperador& o, bool mgv7)
{
    R r(c, 105);
    // Code, password and logoff minutes are refused when too long, since a cut would change them;
    // code 7 becomes 007. The full name is already converted, so it goes through Constante: Texto
    // would read its accented bytes as UTF-8. The fields before it take 25 characters and the cut
    // name at most 40, so the padding up to 65 is never negative.
    r.TextoZerosEstrito(o.Codigo, 3, "Código")
        .Texto(PrimeiraPalavra(o.Nome), 12)
        .Texto(o.Tipo, 1)
        .Texto(o.Bloqueado, 1)
        .TextoZerosEstrito(o.Senha, 4, "Senha")
        .Texto(o.Logoff, 1)
        .TextoZerosEstrito(o.MinutosLogoff, 3, "Minutos para logoff")
        .Constante(CortarEmPalavra(TextoAnsi(o.NomeCompleto), 40));
    // The cut text is already in the code page; pad it to 40.
    r.Brancos(int(65 - r.Tamanho()));
    if (mgv7) r.Texto(o.CodigoBarras, 40);
    return std::move(r.Linha());
}

} // namespace

// Makes one pass over the products, adding each item's record and those of the tables it uses,
// then puts the keyboard headers in place and writes the operators. A record is complete before it
// is added, so a refused field adds no partial line.
void GerarToledo(TGeracao& g)
{
    const M m = g.Modelo;
    const bool ver1 = m == M::modToledoMGV5Ver1;
    const bool mgv5 = m == M::modToledoMGV5;
    // Triunfo shares the keyboard headers with MGV6 and MGV7 but not their tare layout, which is
    // why taraB is a separate flag.
    const bool comCabecalhos = m == M::modToledoMGV6 || m == M::modToledoMGV7 || m == M::modTriunfoRdc429;
    const bool taraB = m == M::modToledoMGV6 || m == M::modToledoMGV7;
    const bool extras = !ver1 && !mgv5;
    // Headers are gathered apart because they go ahead of the key lines, yet are known only as the
    // items are read.
    TArquivoCarga cabecalhos;

    for (int i = 0; i < g.Produtos.Count(); ++i) {
        TFscCargaBalItem& item = g.Produtos.Items(i);
        // Plain Toledo has a single file, so the item ends here, after reporting its progress.
        if (m == M::modToledo) {
            g.Arq(T::Itens).Adicionar(ItemToledo(g.Contexto(T::Itens, item), item));
            g.ProgressoProduto(i, item);
            continue;
        }

        // Must run before the item record is built, because both that record and the recipe record
        // carry this number. The call may change the item; Ver1 skips it and leaves the item as it
        // was.
        const int codigoInfo = ver1 ? item.InformacaoExtra.Codigo : AjustarCodigoInformacaoExtra(item);
        if (ver1)
            g.Arq(T::Itens).Adicionar(ItemMgv5Ver1(g.Contexto(T::Itens, item), item));
        else
            g.Arq(T::Itens).Adicionar(ItemMgv(g.Contexto(T::Itens, item), item, codigoInfo, mgv5));

        if (!ver1 && item.Teclado.Tecla > 0) {
            const auto c = g.Contexto(T::Teclas, item);
            g.Arq(T::Teclas).Adicionar(LinhaTecla(c, item));
            if (comCabecalhos) cabecalhos.AdicionarUnico(CabecalhoTeclado(c, item));
        }

        if (QtdeCaracteres(item.InformacaoExtra.Receita, 3) > 2) {
            // Must match the code in the item record: Ver1 wrote the item's own code there, the
            // other models codigoInfo.
            const int codigo = ver1 ? item.Codigo : codigoInfo;
            g.Arq(T::InformacaoExtra)
                .AdicionarUnico(InformacaoExtra(g.Contexto(T::InformacaoExtra, item), item, codigo));
        }

        if (item.Nutricional.Codigo > 0) {
            R r(g.Contexto(T::Nutricional, item), 131);
            if (m == M::modToledoMGV7 || m == M::modTriunfoRdc429)
                Nutricional429(r, item.Nutricional, m == M::modToledoMGV7);
            else
                NutricionalN(r, item.Nutricional);
            g.Arq(T::Nutricional).AdicionarUnico(std::move(r.Linha()));
        }

        // The item records take this code from item.CodigoTara, while the record here uses
        // item.Tara.Codigo. The two are not compared here, so the caller must keep them equal.
        // Supplier, portioner, conservation and extra fields follow the same pattern.
        if (item.Tara.Codigo > 0)
            g.Arq(T::Taras).AdicionarUnico(Tara(g.Contexto(T::Taras, item), item.Tara, taraB));

        const auto& f = item.Fornecedor;
        if (f.Codigo > 0)
            g.Arq(T::Fornecedores)
                .AdicionarUnico(Linhas(g.Contexto(T::Fornecedores, item), f.Codigo, "Código do fornecedor",
                                       f.Observacao,
                                       {&f.Descricao1, &f.Descricao2, &f.Descricao3, &f.Descricao4, &f.Descricao5}));
        const auto& fr = item.Fracionador;
        if (fr.Codigo > 0)
            g.Arq(T::Fracionadores)
                .AdicionarUnico(Linhas(g.Contexto(T::Fracionadores, item), fr.Codigo, "Código do fracionador",
                                       fr.Observacao, {&fr.Descricao1, &fr.Descricao2, &fr.Descricao3}));
        const auto& co = item.Conservacao;
        if (co.Codigo > 0)
            g.Arq(T::Conservacao)
                .AdicionarUnico(Linhas(g.Contexto(T::Conservacao, item), co.Codigo, "Código de conservação",
                                       co.Observacao, {&co.Descricao1, &co.Descricao2, &co.Descricao3}));
        // MGV5 wrote zeros for these codes and the Ver1 item record has no place for them, so
        // neither gets the extra files.
        if (extras) {
            const auto& e1 = item.Extra1;
            if (e1.Codigo > 0)
                g.Arq(T::Extra1).AdicionarUnico(
                    Linhas(g.Contexto(T::Extra1, item), e1.Codigo, "Código do campo extra 1", e1.Observacao,
                           {&e1.Linha1, &e1.Linha2, &e1.Linha3, &e1.Linha4, &e1.Linha5}));
            const auto& e2 = item.Extra2;
            if (e2.Codigo > 0)
                g.Arq(T::Extra2).AdicionarUnico(
                    Linhas(g.Contexto(T::Extra2, item), e2.Codigo, "Código do campo extra 2", e2.Observacao,
                           {&e2.Linha1, &e2.Linha2, &e2.Linha3, &e2.Linha4, &e2.Linha5}));
        }

        // A department code of zero means none: the item record still carries 00, but no
        // department line is written.
        if (item.Setor.Codigo > 0) {
            R r(g.Contexto(T::Setores, item), 42);
            r.Numero(item.Setor.Codigo, 2, "Setor").Texto(item.Setor.Descricao, 40);
            g.Arq(T::Setores).AdicionarUnico(std::move(r.Linha()));
        }

        g.ProgressoProduto(i, item);
    }

    // Has to wait for the end of the loop, when the headers of all keyboards have been gathered.
    if (comCabecalhos) g.Arq(T::Teclas).InserirNoInicio(cabecalhos);

    // Narrower than comCabecalhos: Triunfo has keyboard headers but gets no operator file. Only
    // MGV7 adds the 40-character barcode, for 105 characters instead of 65.
    if (m == M::modToledoMGV6 || m == M::modToledoMGV7) {
        for (int i = 0; i < g.Operadores.Count(); ++i) {
            const auto& o = g.Operadores.Items(i);
            g.Arq(T::Operadores).Adicionar(Operador(g.Contexto(T::Operadores, o), o, m == M::modToledoMGV7));
            g.ProgressoOperador(i, o);
        }
    }
}

} // namespace cargabal
