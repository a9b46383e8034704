// Enumerations of the bank-slip model.
#pragma once

enum class TFscLayoutRemessa { c400, c240 };
enum class TFscPessoa { pFisica, pJuridica, pOutras, pNenhum };
using TFscPessoaCedente = TFscPessoa;
enum class TFscResponEmissao { tbCliEmite, tbBancoEmite, tbBancoReemite, tbBancoNaoReemite, tbBancoPreEmite };
enum class TFscCaracTitulo {
    tcSimples, tcVinculada, tcCaucionada, tcDescontada, tcVendor, tcDireta,
    tcSimplesRapComReg, tcCaucionadaRapComReg, tcDiretaEspecial
};
enum class TFscTipoCarteira { tctSimples, tctRegistrada, tctEletronica };
enum class TFscIdentDistribuicao { tbBancoDistribui, tbClienteDistribui };
enum class TFscPIXTipoChave { tchNenhuma, tchEmail, tchCPF, tchCNPJ, tchCelular, tchAleatoria };
enum class TFscAceiteTitulo { atSim, atNao };
enum class TFscTipoDesconto {
    tdNaoConcederDesconto, tdValorFixoAteDataInformada, tdPercentualAteDataInformada,
    tdValorAntecipacaoDiaCorrido, tdValorAntecipacaoDiaUtil, tdPercentualSobreValorNominalDiaCorrido,
    tdPercentualSobreValorNominalDiaUtil, tdCancelamentoDesconto
};
enum class TFscCodigoJuros { cjValorDia, cjTaxaMensal, cjIsento, cjValorMensal, cjTaxaDiaria };
enum class TFscTipoDiasIntrucao { diCorridos, diUteis };
// Protest and negative-listing code of the remittance; the slip keeps its default only.
enum class TFscCodigoNegativacao { cnNaoProtestar };
enum class TFscCarteiraEnvio { tceCedente, tceBanco, tceBancoEmail };
enum class TTipo_Pagamento {
    tpAceita_Qualquer_Valor, tpAceita_Valores_entre_Minimo_Maximo, tpNao_Aceita_Valor_Divergente,
    tpSomente_Valor_Minimo
};
enum class TFscTipoImpressao { tipCarne, tipNormal };
enum class TFscTipoOcorrencia { toRemessaRegistrar };

// Bank kinds; the factory of TFscBoleto::GetTipoCobranca yields only those with a rules class.
enum class TFscTipoCobranca {
    cobNenhum, cobBancoDoBrasil, cobSantander, cobCaixaEconomica, cobCaixaSicob, cobBradesco, cobItau,
    cobBancoMercantil, cobSicred, cobBancoob, cobBanrisul, cobBanestes, cobHSBC, cobBancoDoNordeste,
    cobBRB, cobBicBanco, cobBradescoSICOOB, cobBancoSafra, cobSafraBradesco, cobBancoCECRED,
    cobBancoDaAmazonia, cobBancoDoBrasilSICOOB, cobUniprime, cobUnicredRS, cobBanese, cobCrediSIS,
    cobUnicredES, cobBancoCresolSCRS, cobCitiBank, cobBancoABCBrasil, cobDaycoval, cobUniprimeNortePR,
    cobBancoPine, cobBancoPineBradesco, cobUnicredSC, cobBancoAlfa, cobBancoDoBrasilAPI,
    cobBancoDoBrasilWS, cobBancoCresol, cobMoneyPlus, cobBancoC6, cobBancoRendimento, cobBancoInter,
    cobBancoSofisaSantander, cobBS2, cobPenseBankAPI, cobBTGPactual, cobBancoOriginal,
    cobBancoVotorantim, cobBancoPefisa, cobBancoFibra, cobBancoSofisaItau, cobBancoIndustrialBrasil,
    cobBancoAthenaBradesco, cobBancoQITechSCD, cobBancoUY3, cobBancoBocomBBM, cobBancoSicoob,
    cobBancoSisprime, cobBancoAilos, cobBancoCora, cobBancoSulcredi, cobBancoCredisan, cobBancoSofisa,
    cobBancoVortx, cobBancoAsaas, cobBancoMultiplicaBradesco, cobBancoPetraBradesco,
    cobBancoSisprimeAPI
};
