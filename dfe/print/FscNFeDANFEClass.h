// TFscNFeDANFEClass (the A4 DANFE printouts) and TFscNFeDANFCEClass (the DANFCe printouts): the
// options of each and the text rules of the item details (vehicles, medicines, arms, fuel,
// batches), referenced documents, contingency, protocol, SUFRAMA, payments, and the whole
// additional-information text of the DANFE. Both still refuse to print until a concrete
// printout overrides the entry points.
#pragma once

#include "FscDFeDANFeReport.h"

#include <cstdint>

namespace nfe {

// TImprimirUnidQtdeValor, TImprimeDescAcrescItem, TPercentualTributos, TInformacoesDePagamento
// (FscNFeConversao.h) and TPosRecibo, TPosReciboLayout (FscDFeConversao.h) are the model's.
using dfe::TPosRecibo;
using dfe::TPosReciboLayout;

// The order of the members is a storage format: TConjunto uses each value as a bit position, so
// dv_tpOp is bit 0 and dv_tpRest is bit 23. Append new members at the end, because inserting one
// shifts the meaning of masks already saved through bits(). A set has room for 32 members.
enum TDetVeiculo : unsigned {
    dv_tpOp, dv_chassi, dv_cCor, dv_xCor, dv_pot, dv_cilin, dv_pesoL, dv_pesoB, dv_nSerie, dv_tpComb, dv_nMotor, dv_CMT,
    dv_dist, dv_anoMod, dv_anoFab, dv_tpPint, dv_tpVeic, dv_espVeic, dv_VIN, dv_condVeic, dv_cMod, dv_cCorDENATRAN,
    dv_lota, dv_tpRest
};
enum TDetMedicamento : unsigned { dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC };
enum TDetArmamento : unsigned { da_tpArma, da_nSerie, da_nCano, da_descr };
enum TDetCombustivel : unsigned { dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons, dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE };
enum TDetRastro : unsigned { dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg };
enum TDescricaoPagamento : unsigned { icaTipo, icaBandeira, icaAutorizacao };

// A set of one of the enumerations above, stored as bits in member order.
template <class E>
class TConjunto {
public:
    constexpr TConjunto() = default;
    // Takes a raw mask, the counterpart of bits(). Build sets from members with braces: these
    // enumerations convert to integers, so TDetVeiculos(dv_chassi) in parentheses would land here
    // as mask 1, which is dv_tpOp, while TDetVeiculos{dv_chassi} gives mask 2.
    constexpr explicit TConjunto(std::uint32_t bits) : bits_(bits) {}
    // Members are combined with OR, so order and duplicates do not matter: {dm_nLote, dm_dFab}
    // sets bits 0 and 2, which is mask 5.
    constexpr TConjunto(std::initializer_list<E> membros)
    {
        for (E m : membros) bits_ |= 1u << unsigned(m);
    }
    bool contem(E m) const { return bits_ & (1u << unsigned(m)); }
    void incluir(E m) { bits_ |= 1u << unsigned(m); }
    // Clearing a member that is not in the set changes nothing, just as including one twice does.
    void excluir(E m) { bits_ &= ~(1u << unsigned(m)); }
    bool vazio() const { return bits_ == 0; }
    std::uint32_t bits() const { return bits_; }

private:
    std::uint32_t bits_ = 0;
};
using TDetVeiculos = TConjunto<TDetVeiculo>;
using TDetMedicamentos = TConjunto<TDetMedicamento>;
using TDetArmamentos = TConjunto<TDetArmamento>;
using TDetCombustiveis = TConjunto<TDetCombustivel>;
using TDetRastros = TConjunto<TDetRastro>;
using TDescricaoPagamentos = TConjunto<TDescricaoPagamento>;

// The options are plain public fields that a caller may change at any time before printing. The
// pair about tax percentages is the exception: it is private and written from outside through the
// Atribuir methods.
class TFscNFeDANFEClass : public TFscDFeDANFeReport {
public:
    TFscNFeDANFEClass();
    std::string NomeClasse() const override { return "TFscNFeDANFEClass"; }

    bool ImprimeDescPorPercentual = false;
    TImprimirUnidQtdeValor ImprimeValor = TImprimirUnidQtdeValor::iuComercial;
    bool ImprimeDetalhamentoEspecifico = true;
    TImprimeDescAcrescItem ImprimeDescAcrescItem = TImprimeDescAcrescItem::idaiSempre;
    TPosRecibo PosCanhoto = TPosRecibo::prCabecalho;
    TPosReciboLayout PosCanhotoLayout = TPosReciboLayout::prlPadrao;
    bool ExibeResumoCanhoto = true;
    std::string TextoResumoCanhoto;
    bool ExibeCampoFatura = true;
    bool ExibeDadosISSQN = false;
    bool ExibeDadosDocReferenciados = true;
    bool ExibeDadosInscricaoSuframa = true;
    // A partial default, unlike the four sets below: bits 1, 3, 8, 9, 10, 13 and 14, which is mask
    // 26378. The other vehicle details have to be switched on with incluir.
    TDetVeiculos DetVeiculos{dv_chassi, dv_xCor, dv_nSerie, dv_tpComb, dv_nMotor, dv_anoMod, dv_anoFab};
    // From here to DetRastros the defaults list every member of their enumeration, giving masks
    // 31, 15, 255 and 31. They are written out by hand, so a member added to an enumeration stays
    // off until it is also added here.
    TDetMedicamentos DetMedicamentos{dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC};
    TDetArmamentos DetArmamentos{da_tpArma, da_nSerie, da_nCano, da_descr};
    TDetCombustiveis DetCombustiveis{dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons, dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE};
    TDetRastros DetRastros{dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg};
    bool ExpandirDadosAdicionaisAuto = false;
    TInformacoesDePagamento ExibeCampoDePagamento = TInformacoesDePagamento::eipNunca;
    bool Etiqueta = false;
    bool FormatarNumeroDocumento = true;
    bool ExibeCampoDuplicata = true;
    bool LogoemCima = false;

    TPercentualTributos TributosPercentual() const { return FTributosPercentual; }
    void AtribuirTributosPercentual(TPercentualTributos v);
    double TributosPercentualPersonalizado() const { return FTributosPercentualPersonalizado; }
    void AtribuirTributosPercentualPersonalizado(double v);

    // The item methods receive the whole invoice plus the item's index instead of the item itself,
    // and being const they return text without changing the options. The virtual ones let a
    // concrete printout replace one rule and keep the rest.
    std::string ManterinfAdProd(const TNFe& ANFe, int inItem) const override;
    virtual std::string ManterVeiculos(const TNFe& ANFe, int inItem) const;
    virtual std::string ManterMedicamentos(const TNFe& ANFe, int inItem) const;
    virtual std::string ManterArma(const TNFe& ANFe, int inItem) const;
    virtual std::string ManterCombustivel(const TNFe& ANFe, int inItem) const;
    virtual std::string ManterRastro(const TNFe& ANFe, int inItem) const;
    virtual double ManterVDesc(Currency dvDesc, double dVUnCom, double dQCom) const;
    virtual std::string ManterDocreferenciados(const TNFe& ANFe) const;
    virtual std::string ManterContingencia(const TNFe& ANFe) const;
    virtual double ManterVTribPerc(double dVTotTrib, double dVProd, double dVNF) const;
    virtual std::string ManterValAprox(const TNFe& ANFe, int inItem) const;

    bool ManterColunaDesconto(double valor) const;
    std::string ManterProtocolo(const TNFe& ANFe) const;
    std::string ManterSuframa(const TNFe& ANFe) const;
    std::string ManterPagamentos(const TNFe& ANFe) const;
    std::string ManterInformacoesDadosAdicionais(const TNFe& ANFe) const;

    // The static helpers work from their arguments alone and see none of the options above. Those
    // that take texto receive it by const reference, so the caller has to use the returned string;
    // the one passed in stays unchanged.
    static std::string TituloChaveReferenciada(const std::string& chave);
    static std::string AdicionarReferencia(bool condicao, const std::string& texto, const std::string& titulo,
                                           const std::string& valor);
    static std::string AdicionarPagamento(const std::string& texto, const std::string& titulo, const std::string& valor);

private:
    TPercentualTributos FTributosPercentual = TPercentualTributos::ptValorProdutos;
    double FTributosPercentualPersonalizado = 0;
};

// A sibling of TFscNFeDANFEClass, not a descendant, so casts between the two fail and options with
// equal names are separate. ImprimeDescAcrescItem is a bool here and an enumeration there.
class TFscNFeDANFCEClass : public TFscDFeDANFeReport {
public:
    TFscNFeDANFCEClass();
    std::string NomeClasse() const override { return "TFscNFeDANFCEClass"; }

    int EspacoFinal = 38;
    int LarguraBobina = 302;
    bool ImprimeDescAcrescItem = true;
    bool ImprimeItens = true;
    bool ViaConsumidor = false;
    Currency vTroco;
    bool ImprimeQRCodeLateral = false;
    bool ImprimeLogoLateral = false;
    // Starts as mask 3, type and card brand. Including icaAutorizacao makes it 7.
    TDescricaoPagamentos DescricaoPagamentos{icaTipo, icaBandeira};
    bool FormatarNumeroDocumento = true;

    // Both layout flags start false and have no public field, so a rule that ties one to the other
    // belongs in the Atribuir methods.
    bool ImprimeEmUmaLinha() const { return FImprimeEmUmaLinha; }
    bool ImprimeEmDuasLinhas() const { return FImprimeEmDuasLinhas; }
    void AtribuirImprimeEmUmaLinha(bool v);
    void AtribuirImprimeEmDuasLinhas(bool v);

    virtual std::string ManterDescricaoPagamentos(const TpagCollectionItem& pagamento) const;

private:
    bool FImprimeEmUmaLinha = false, FImprimeEmDuasLinhas = false;
};

} // namespace nfe
