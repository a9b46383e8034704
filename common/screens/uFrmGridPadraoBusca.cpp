// TfrmGridPadrao: listing, paging, look-up entry and the search panel.
#include "uFrmGridPadrao.h"
#include "text.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cctype>

#include "datetime.h"
#include "ini_file.h"
#include "uDMBase.h"
#include "uDefBancoDados.h"
#include "uFuncoesApoio.h"
#include "ufrmFiltroAvancado.h"
#include "ufrmPosicaoCampos.h"

namespace {

// The match counts only at position 0 and ignores ASCII case, so "Descricao" starts with "DESC".
// An empty prefix matches any text, which makes a lookup by an empty description stop at the first
// row.
bool comecaSemCaixa(const std::string& texto, const std::string& prefixo)
{
    return qv::toUpperAscii(texto).rfind(qv::toUpperAscii(prefixo), 0) == 0;
}

// Dates go into the request as year-month-day whatever format the input displays: 05/03/2024 on
// screen becomes "2024-03-05".
std::string isoData(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

// A null table or an unknown field gives index -1 and therefore false, so callers go on to treat
// such a field as text and need no check of their own.
bool ehCampoInteiro(qv::MemTable* t, const std::string& campo)
{
    int i = t ? t->fieldIndex(campo) : -1;
    return i >= 0 && t->fieldDef(i).type == qv::FieldType::Integer;
}

} // namespace

// ---------------------------------------------------------------- paging

std::int32_t TfrmGridPadrao::LerRegistrosPagina(const std::string& janela, std::int32_t tabela)
{
    // The size is kept per window and table: window "frmX" with table 12 reads the entry
    // "Tabela_RegistrosPaginafrmX_12". A result of 0 means "nothing stored" to the caller.
    try {
        qv::IniFile ini = qv::IniFile::load(CaminhoTabelaIni());
        std::string v = ini.readString("Tabela_RegistrosPagina" + janela + "_" + std::to_string(tabela), "RegistrosPagina", "0");
        std::size_t pos = 0;
        long long n = std::stoll(v, &pos);
        // stoll stops at the first character that is not a digit, so "20x" would pass as 20.
        // Comparing the consumed length (2) with the text's length (3) turns it into 0. Text with
        // no leading number throws and ends in the catch.
        if (pos != v.size()) return 0;
        return static_cast<std::int32_t>(n);
    } catch (...) {
        // an unreadable page size leaves paging at its default
        return 0;
    }
}

// Both the object name and the main table id must already be set, because together they find the
// stored page size. Called earlier, it would look up another entry.
void TfrmGridPadrao::AtivarPaginacao(std::int32_t tamanho)
{
    std::int32_t guardado = LerRegistrosPagina(objectName().toStdString(), cmdPadrao->FDefDBTabelaPrincipal);
    // The larger value wins: asked 10 and stored 25 gives 25, asked 10 and stored 5 gives 10. When
    // neither is above zero the member keeps the value it already had.
    std::int32_t usado = std::max(tamanho, guardado);
    if (usado > 0) FPaginacaoNumeroRegistros = usado;
    FPaginacao = true;
    lytPagina->show();
}

// Searches with the page number as it stands, which is what the page arrows need. A search with
// new criteria goes through btnBuscarNovoClick, which first returns to page 1.
void TfrmGridPadrao::btnBuscarClick(QObject*)
{
    ListBox1->hide();
    ExecutarBusca();
}

void TfrmGridPadrao::btnBuscarNovoClick(QObject*)
{
    // Must come before the search, since the page number becomes part of the request. Staying on
    // page 4 of the former result could ask for a page the new criteria do not have.
    FPaginacaoNumeroPagina = 1;
    btnBuscarClick(nullptr);
    // The callback is optional and gets no item, only the list. With FLinkDireto the search may
    // still be waiting for its answer at this point.
    if (cmdPadrao->FModificadoCheckItem) cmdPadrao->FModificadoCheckItem(lvwListagem, nullptr, "lvwListagem", false);
}

// Takes one of three ways: a local table is filtered in memory, FLinkDireto reads with callbacks
// that fill the list, and otherwise the read is called without callbacks and the list is filled
// right after it.
void TfrmGridPadrao::ExecutarBusca()
{
    // Cleared before any way is chosen, because imgBotaoDireitaClick decides by these flags and
    // values left by an earlier local search would steer it wrongly.
    FPaginacaoLocalAtiva = FPaginacaoLocalTemProxima = false;
    FPaginacaoLocalTotalRegistros = FPaginacaoLocalTotalPaginas = 0;
    TDmBase* dm = getFDmBase();
    if (dm && dm->IsTabelaLocal && DataSet()) {
        buscarLocal();
        return;
    }
    IAcessoDados* a = Acesso();
    if (!a) return;
    // For page 2 with 10 rows the resource gets
    // "PaginacaoPaginaAtual=2&PaginacaoNumeroRegistros=10&" ahead of the search terms. Building
    // the terms moves the filter table's cursor and may show a message, so it is done once per
    // search.
    std::string recurso = FPaginacao ? cmdPadrao->FResourceBusca + "PaginacaoPaginaAtual=" + std::to_string(FPaginacaoNumeroPagina) +
                                           "&PaginacaoNumeroRegistros=" + std::to_string(FPaginacaoNumeroRegistros) + "&" +
                                           MontarFiltroPesquisa()
                                     : cmdPadrao->FResourceBusca + MontarFiltroPesquisa();
    auto atualizarPagina = [this] {
        if (!FPaginacao) return;
        lblPaginaNumero->setText(QString::number(FPaginacaoNumeroPagina));
        qv::MemTable* t = DataSet();
        int n = t && t->active() ? t->recordCount() : 0;
        // The pager is hidden only when page 1 is not full: 7 rows of 10 leave nothing to page to.
        // On page 2 the same 7 rows keep it visible, so the user can go back.
        lytPagina->setVisible(!(n < FPaginacaoNumeroRegistros && FPaginacaoNumeroPagina == 1));
    };
    if (cmdPadrao->FLinkDireto) {
        HabilitarPaineis(false);
        btnBuscar->setEnabled(false);
        // The callbacks hold a guarded pointer because the screen may be destroyed before the
        // answer comes; each one tests it before touching a member.
        QPointer<TfrmGridPadrao> eu = this;
        auto limpar = [eu] {
            if (!eu) return;
            eu->btnBuscar->setEnabled(true);
            eu->HabilitarPaineis(true);
            eu->MarcarPesquisaPendente(false);
            eu->rtgAguarde->hide();
        };
        a->Buscar01(cmdPadrao->FDmTabelaPrincipal, cmdPadrao->FDefDBTabelaPrincipal, recurso,
                    [eu, atualizarPagina, limpar] {
                        if (!eu) return;
                        eu->Executar(nullptr, [&] {
                            // The data module may have become local by the time the answer
                            // arrives. The search then starts over and takes the local branch. The
                            // return leaves just this inner function, so limpar still runs once
                            // more after it and sets the same state again.
                            if (eu->getFDmBase() && eu->getFDmBase()->IsTabelaLocal) {
                                limpar();
                                eu->ExecutarBusca();
                                return;
                            }
                            eu->PreencherListagem();
                            atualizarPagina();
                            // A one-time request made through SetarRetornoPosicao: the row is
                            // selected again after the list is filled, and the reference is zeroed
                            // so that later searches start at the first row.
                            if (eu->FRetornoPosicao > 0) {
                                eu->SelecionarItemPorReferencia(eu->FRetornoPosicao);
                                eu->FRetornoPosicao = 0;
                            }
                        });
                        limpar();
                    },
                    [eu, limpar] {
                        if (!eu) return;
                        limpar();
                        // The message is shown only on screens without paging; a paged one just
                        // gets its controls back.
                        if (!eu->FPaginacao) TExibirMensagem::Exibir(eu.data(), "Alerta#Erro ao buscar Registro.");
                    },
                    true, true);
    } else {
        // This call stands outside the try on purpose of scope: an exception from the read leaves
        // the method before the list is touched and the search stays marked as pending. The try
        // covers just the filling of the list.
        a->Buscar01(cmdPadrao->FDmTabelaPrincipal, cmdPadrao->FDefDBTabelaPrincipal, recurso, nullptr, nullptr, true, true);
        try {
            qv::MemTable* t = DataSet();
            // PreencherListagem shows an empty list for a closed table, so the table has to be
            // open before it is called.
            if (t && !t->active()) t->open();
            PreencherListagem();
        } catch (...) {
            // the list shows what it could fill; the next search fills it again
            TFuncoesApoioSistema::GravarLogFalha("TfrmGridPadrao.btnBuscarClick (listagem)");
        }
        atualizarPagina();
        MarcarPesquisaPendente(false);
    }
}

void TfrmGridPadrao::PreencherListagem()
{
    AntesPreencherListagem();
    qv::MemTable* t = DataSet();
    // Repainting is suspended while the rows are replaced. Each way out has to switch it on again,
    // as the early return below does, or the list would stay frozen.
    lvwListagem->setUpdatesEnabled(false);
    lvwListagem->clear();
    FPaginacaoLocalAtiva = FPaginacaoLocalTemProxima = false;
    if (!t || !t->active()) {
        lvwListagem->setUpdatesEnabled(true);
        return;
    }
    t->checkBrowseMode();
    // A size below 1 can come from imgConfiguracaoClick, which zeroes it on screens without
    // paging. Using 50 keeps the arithmetic below valid.
    int tamanho = FPaginacaoNumeroRegistros < 1 ? 50 : FPaginacaoNumeroRegistros;
    // More rows than one page means the data set holds more than the requested page, so the page
    // is cut out here. With exactly one page of rows or fewer nothing may be skipped, or page 2 of
    // a result already paged by the server would come out empty.
    bool janela = FPaginacao && t->recordCount() > tamanho;
    // With 23 rows, size 10 and page 3, 20 rows are passed over and rows 21 to 23 are listed.
    int pular = janela ? (FPaginacaoNumeroPagina - 1) * tamanho : 0;
    int contados = 0, listados = 0;
    bool maisUm = false;
    for (t->first(); !t->eof(); t->next()) {
        // Deleted rows are left out before counting, so they neither take a place on the page nor
        // shift the start of the next one.
        if (LinhaExcluida(t)) continue;
        ++contados;
        if (contados <= pular) continue;
        // The first row past a full page is not listed; it just proves that a next page exists.
        // With 23 rows on page 2, row 21 sets maisUm. Without paging the test never applies and
        // the whole table is listed.
        if (FPaginacao && listados == tamanho) {
            maisUm = true;
            break;
        }
        QListWidgetItem* it = lvwListagem->AdicionarItem();
        PreencherListViewItem(lvwListagem, bdsPadrao, it);
        // The tag ties a list item to its data row, and selection and cursor moves look rows up by
        // it. When filling the item left no positive tag, the row's Referencia is used.
        if (TListViewPadrao::TagItem(it) < 1)
            TListViewPadrao::SetTagItem(it, static_cast<int>(InteiroCampo(t, "Referencia")));
        ++listados;
    }
    lvwListagem->setUpdatesEnabled(true);
    if (lvwListagem->count() > 0) {
        lvwListagem->Selecionar(lvwListagem->item(0));
        // The loop left the cursor past the listed rows. It is brought back to the row of the
        // selected first item, so that the list and the data set point to the same record.
        if (!MoverParaInteiro(t, "referencia", TListViewPadrao::TagItem(lvwListagem->item(0)))) t->first();
    } else {
        lvwListagem->setCurrentRow(-1);
    }
    FPaginacaoLocalAtiva = janela;
    // Stays false for a page cut by the server; imgBotaoDireitaClick then judges by the number of
    // rows instead.
    FPaginacaoLocalTemProxima = janela && maisUm;
    // Called for an empty list as well, with a null item, so that whatever depends on the
    // selection is told that there is none.
    AoSelecionarItem(lvwListagem, lvwListagem->currentItem(), "lvwListagem");
}

// Filters the open data set in memory by one field and lists one page of the matches. Unlike
// PreencherListagem it walks through the whole table, because the total number of pages is needed
// too.
void TfrmGridPadrao::buscarLocal()
{
    qv::MemTable* t = DataSet();
    HabilitarPaineis(false);
    btnBuscar->setEnabled(false);
    // The destructor restores the screen on every way out, exceptions included. Without it a
    // failing row would leave the panels and the search button disabled.
    struct Fim {
        TfrmGridPadrao* f;
        ~Fim()
        {
            f->MarcarPesquisaPendente(false);
            f->HabilitarPaineis(true);
            f->btnBuscar->setEnabled(true);
            f->rtgAguarde->hide();
            f->lvwListagem->setUpdatesEnabled(true);
        }
    } fim{this};
    if (!t->active()) t->open();
    t->checkBrowseMode();
    if (cbxCampoPesquisa->currentIndex() < 0 && cbxCampoPesquisa->count() > 0) cbxCampoPesquisa->setCurrentIndex(0);
    // The search input exists only after CriarCamposPesquisa has run, so it is created here if
    // missing. That call marks the search as pending, which the guard above undoes at the end.
    if (!entradaPesquisa(QStringLiteral("edtLocalizar")) && cbxCampoPesquisa->count() > 0) CriarCamposPesquisa(1);
    // Read before the list is cleared, since clearing destroys the item. The reference is used at
    // the end to select the same record again if it is still on the page.
    std::int32_t selecionado = lvwListagem->currentItem() ? TListViewPadrao::TagItem(lvwListagem->currentItem()) : 0;
    lvwListagem->setUpdatesEnabled(false);
    lvwListagem->clear();
    // search field and text
    std::string campo;
    if (qv::MemTable* f = TabelaFiltros(); f && f->active()) {
        std::string desc = cbxCampoPesquisa->currentText().toStdString();
        bool achou = false;
        // An exact match is tried over all rows before a prefix match. Otherwise "Nome" could stop
        // at "Nome Fantasia" when that row comes first. The break leaves the cursor on the row
        // found, and the reads below depend on that.
        for (f->first(); !f->eof(); f->next())
            if (qv::toUpperAscii(TextoCampo(f, "descricao")) == qv::toUpperAscii(desc)) {
                achou = true;
                break;
            }
        if (!achou)
            for (f->first(); !f->eof(); f->next())
                if (comecaSemCaixa(TextoCampo(f, "descricao"), desc)) {
                    achou = true;
                    break;
                }
        if (achou) {
            campo = TextoCampo(f, "campoTabela");
            // Rows without a local field name carry just the server's key, and the virtual
            // RetornarFiltroTabela lets a descendant translate it into a field of this table.
            if (campo.empty()) campo = RetornarFiltroTabela(TextoCampo(f, "filtroServidor"), TextoCampo(f, "tipo"));
        }
    }
    // If the chosen option leads to no field of this table, the first of these names that exists
    // is searched. When none exists campo stays empty: an empty search still lists everything,
    // while any typed text finds nothing.
    if (campo.empty() || !TemCampo(t, campo)) {
        campo.clear();
        for (const char* c : {"Descricao", "RazaoSocial", "Nome", "NomeFantasia", "Codigo", "Referencia"})
            if (TemCampo(t, c)) {
                campo = c;
                break;
            }
    }
    std::string busca;
    if (auto* e = qobject_cast<QLineEdit*>(entradaPesquisa(QStringLiteral("edtLocalizar")))) busca = e->text().trimmed().toStdString();
    if (busca.empty() && SenderTEditFiltro) busca = SenderTEditFiltro->text().trimmed().toStdString();
    bool inteiro = ehCampoInteiro(t, campo);
    // The target stays unset when the text is not entirely a number: "12a" is read up to position
    // 2 of 3 and discarded. The loop below then rejects every row, so the user does not get the
    // matches for 12.
    std::optional<long long> alvo;
    if (inteiro && !busca.empty()) {
        try {
            std::size_t pos = 0;
            long long v = std::stoll(busca, &pos);
            if (pos == busca.size()) alvo = v;
        } catch (...) {
            // a text that is not a whole number looks for no number
        }
    }
    int tamanho = (FPaginacao && FPaginacaoNumeroRegistros > 0) ? FPaginacaoNumeroRegistros : 50;
    // A local page is capped at 50 rows: a configured 80 becomes 50, and the page count below is
    // worked out from the capped size.
    tamanho = std::min(tamanho, 50);
    FPaginacaoLocalAtiva = true;
    if (FPaginacaoNumeroPagina < 1) FPaginacaoNumeroPagina = 1;
    int contados = 0;
    // Counted from zero: page 3 with 20 rows per page starts at match 40 and ends before match 60.
    int inicio = (FPaginacaoNumeroPagina - 1) * tamanho;
    for (t->first(); !t->eof(); t->next()) {
        if (LinhaExcluida(t)) continue;
        if (!busca.empty()) {
            if (campo.empty()) continue;
            if (inteiro) {
                // Whole numbers must be equal, so 1 does not find 10. Text fields match anywhere
                // in the value, without regard to ASCII case.
                if (!alvo || InteiroCampo(t, campo) != *alvo) continue;
            } else if (qv::toUpperAscii(QString::fromStdString(TextoCampo(t, campo)).trimmed().toStdString()).find(qv::toUpperAscii(busca)) ==
                       std::string::npos) {
                continue;
            }
        }
        if (contados >= inicio && contados < inicio + tamanho) {
            QListWidgetItem* it = lvwListagem->AdicionarItem();
            PreencherListViewItem(lvwListagem, bdsPadrao, it);
            if (TListViewPadrao::TagItem(it) < 1)
                TListViewPadrao::SetTagItem(it, static_cast<int>(InteiroCampo(t, "Referencia")));
        }
        // Counts matches outside the page too. Stopping at the end of the page would lose the
        // totals set below.
        ++contados;
    }
    FPaginacaoLocalTotalRegistros = contados;
    // Rounds up: 45 matches at 20 per page give (45 + 19) / 20 = 3 pages, and 40 give 59 / 20 = 2.
    FPaginacaoLocalTotalPaginas = contados == 0 ? 0 : (contados + tamanho - 1) / tamanho;
    FPaginacaoLocalTemProxima = FPaginacaoNumeroPagina < FPaginacaoLocalTotalPaginas;
    if (lvwListagem->count() > 0) {
        lvwListagem->Selecionar(lvwListagem->item(0));
        MoverParaInteiro(t, "referencia", TListViewPadrao::TagItem(lvwListagem->item(0)));
    }
    lblPaginaNumero->setText(QString::number(FPaginacaoNumeroPagina));
    // A page above 1 keeps the pager visible even if the matches have shrunk to a single page,
    // since the left arrow is then the way back.
    lytPagina->setVisible(FPaginacao || FPaginacaoLocalTotalPaginas > 1 || FPaginacaoNumeroPagina > 1);
    removerItensExcluidos(selecionado);
    // Comes after the selection has been restored, so that it is given the item that finally stays
    // current.
    AoSelecionarItem(lvwListagem, lvwListagem->currentItem(), "lvwListagem");
}

// Removes nothing: it selects the item with the earlier reference if it is still listed, otherwise
// the first item. A reference of 0 means that nothing was selected before.
void TfrmGridPadrao::removerItensExcluidos(std::int32_t selecionadoAntes)
{
    if (QListWidgetItem* it = itemPorTag(selecionadoAntes); it && selecionadoAntes > 0) lvwListagem->Selecionar(it);
    else if (lvwListagem->count() > 0) lvwListagem->Selecionar(lvwListagem->item(0));
}

void TfrmGridPadrao::imgBotaoDireitaClick()
{
    qv::MemTable* t = DataSet();
    // For a locally cut list the answer was worked out while filling it. For a page from the
    // server, a full page is taken as the sign of more: 10 rows of 10 allow the move, 7 do not.
    bool pode;
    if (getFDmBase() && getFDmBase()->IsTabelaLocal) pode = FPaginacaoLocalTemProxima;
    else if (FPaginacaoLocalAtiva) pode = FPaginacaoLocalTemProxima;
    else pode = t && t->active() && t->recordCount() >= FPaginacaoNumeroRegistros;
    if (!pode) return;
    ++FPaginacaoNumeroPagina;
    btnBuscarClick(nullptr);
}

void TfrmGridPadrao::imgBotaoEsquerdaClick()
{
    if (FPaginacaoNumeroPagina <= 1) return;
    --FPaginacaoNumeroPagina;
    btnBuscarClick(nullptr);
}

// Does nothing if the reference is not on the current page, as it looks only at listed items and
// does not search other pages.
void TfrmGridPadrao::SelecionarItemPorReferencia(std::int32_t referencia)
{
    QListWidgetItem* it = itemPorTag(referencia);
    if (!it) return;
    lvwListagem->Selecionar(it);
    QApplication::processEvents();
    // The events may have refilled the list (a search answering meanwhile): find the item again.
    it = itemPorTag(referencia);
    if (!it) return;
    // The data set is moved to the selected item before AoSelecionarItem runs, so that its handler
    // finds the matching row current.
    PosicionaTabelaPrincipal();
    AoSelecionarItem(lvwListagem, it, "lvwListagem");
}

void TfrmGridPadrao::imgConfiguracaoClick()
{
    // The editor is given 0 on screens without paging. The value stays in the member even when the
    // user leaves without changes; both listing methods replace anything below 1 by 50.
    if (!FPaginacao) FPaginacaoNumeroRegistros = 0;
    TfrmPosicaoCampos editor(this);
    editor.iniciar(cmdPadrao->FDefDBTabelaPrincipal, objectName().toStdString(), FPaginacaoNumeroRegistros);
    if (editor.FSairSemAlterar) return;
    // The columns are rebuilt before the new search, so the rows are filled in the new layout. The
    // search restarts at page 1 because another page size changes which rows belong to each page.
    definirGridPadrao(cmdPadrao->FDefDBTabelaPrincipal, lvwListagem, bdsPadrao, pnlGridCabecalho, cmdPadrao->FOpcaoVisualizar,
                      cmdPadrao->FOPcaoEditar, cmdPadrao->FOpcaoExcluir, cmdPadrao->FLinkDireto);
    FPaginacaoNumeroRegistros = editor.RegistrosPaginaFinal;
    btnBuscarNovoClick(nullptr);
}

// Serves look-ups from other screens in two ways: with localiza it searches for a value, and with
// Mostrar it stays open until the user closes it. With Mostrar the result is what FCarregaRetorno
// holds on closing, otherwise whether the value was found.
bool TfrmGridPadrao::CarregarGridPadrao(bool localiza, bool Mostrar, const std::string& CampoTabela,
                                        const std::string& CampoConsulta, const std::string& ValorConsulta,
                                        const std::string& MsgTabela, bool ComEnter, bool ExibirMensagem)
{
    setWindowTitle(QString());
    btnRetorna->move(10, btnRetorna->y());
    btnRetorna->hide();
    FCarregaRetorno = false;
    FCarregarGridPadraoComEnter = ComEnter;
    std::string valor = ValorConsulta;
    // "0" and blank both mean that no value was given. Locating is then switched off, and without
    // Mostrar the call ends with false and without a message.
    if (valor == "0" || QString::fromStdString(valor).trimmed().isEmpty()) {
        valor.clear();
        localiza = false;
    }
    if (localiza) {
        auto escolher = [&](QComboBox* cbx, int entrada, const QString& edt) {
            for (int i = 0; i < cbx->count(); ++i)
                if (qv::toUpperAscii(cbx->itemText(i).toStdString()) == qv::toUpperAscii(CampoConsulta)) {
                    cbx->setCurrentIndex(i);
                    // The input has to be rebuilt before the text is set, because
                    // CriarCamposPesquisa deletes the old one and the new one starts empty.
                    CriarCamposPesquisa(entrada);
                    if (auto* e = qobject_cast<QLineEdit*>(entradaPesquisa(edt))) e->setText(QString::fromStdString(valor));
                    btnBuscarNovoClick(nullptr);
                }
        };
        escolher(cbxCampoPesquisa, 1, QStringLiteral("edtLocalizar"));
        escolher(cbxCampoPesquisa2, 2, QStringLiteral("edtLocalizar2"));
        qv::MemTable* t = DataSet();
        // A local search leaves the cursor on its first listed row, which may be a partial text
        // match. Here it moves to the row that holds the requested value.
        if (getFDmBase() && getFDmBase()->IsTabelaLocal && t && t->active() && t->recNo() > 0) {
            std::string campo = TemCampo(t, CampoTabela) ? CampoTabela : CampoConsulta;
            if (ehCampoInteiro(t, campo)) {
                try {
                    std::size_t pos = 0;
                    long long v = std::stoll(valor, &pos);
                    if (pos == valor.size()) MoverParaInteiro(t, campo, v);
                } catch (...) {
                    // a text that is not a whole number moves to no row
                }
            } else if (TemCampo(t, campo)) {
                t->locate(campo, qv::Value::text(valor), {true, false});
            }
        }
    }
    if (Mostrar) {
        btnRetorna->show();
        if (!vApoio) {
            vApoio = true;
            // Done just the first time the screen is opened as a look-up; vApoio then stays set.
            AlternarModoEdicao(false, false, nullptr);
        }
        // Qt needs the modality set before the window is shown. The loop after show() keeps this
        // call waiting, while events are still handled, until the window is hidden, and sleeps
        // between events instead of spinning.
        setWindowModality(Qt::ApplicationModal);
        show();
        while (isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return FCarregaRetorno;
    }
    if (!localiza) return false;
    // With FLinkDireto the answer may not have arrived yet, so there is no row to compare and the
    // value is accepted as it is.
    if (cmdPadrao->FLinkDireto) return true;
    if (TextoCampo(DataSet(), CampoTabela) == valor) return true;
    if (ExibirMensagem) TExibirMensagem::Exibir(this, "Alerta#<S1> não Localizado. Verifique o valor digitado.", {MsgTabela});
    return false;
}

// ---------------------------------------------------------------- search panel

qv::MemTable* TfrmGridPadrao::TabelaFiltros() const
{
    TDmBase* dm = getFDmBase();
    return dm ? &dm->memFiltro : nullptr;
}

// Finds an input by object name among the direct children of the search panel and gives null if
// there is none. The names set in CriarCamposPesquisa must therefore stay unique.
QWidget* TfrmGridPadrao::entradaPesquisa(const QString& nome) const
{
    for (QObject* o : pnlPesquisa->children())
        if (o->objectName() == nome) return qobject_cast<QWidget*>(o);
    return nullptr;
}

void TfrmGridPadrao::CarregarFiltros(const std::string& tabela, bool comCallbacks, bool buscarDepois)
{
    // Kept in a member because the options may be built later, in a callback; CarregarCbxFiltros
    // reads it at its end.
    FExecutarBuscaCarregarCbxFiltros = buscarDepois;
    TDmBase* dm = getFDmBase();
    qv::MemTable* f = TabelaFiltros();
    if (!dm || !f) return;
    if (dm->IsTabelaLocal) {
        // The fields are defined just once. Later calls reuse the structure and only replace the
        // rows, which emptyTable clears so that options do not appear twice.
        if (f->fieldCount() == 0) {
            for (const char* c : {"referencia"}) f->addField(c, qv::FieldType::Integer);
            for (const char* c : {"tabela", "descricao", "tipo", "filtroServidor", "texto1", "texto2", "filtro1", "filtro2"})
                f->addField(c, qv::FieldType::Text);
            f->addField("numeroFiltro", qv::FieldType::Integer);
            for (const char* c : {"funcao", "campoTabela", "funcaoOpcoes", "padraoFiltro"}) f->addField(c, qv::FieldType::Text);
        }
        if (!f->active()) f->open();
        f->emptyTable();
        qv::MemTable* t = DataSet();
        if (t && !t->active()) t->open();
        struct C {
            const char *cap, *campo, *chave;
        };
        // The order here is the order of the options in the combo box, and the first one present
        // in the table becomes the default. Each entry holds the caption, the local field and the
        // key stored as filtroServidor.
        std::vector<C> cands;
        if (qv::toUpperAscii(tabela) == "CENTROCUSTO") cands = {{"Descricao", "Descricao", "descricao"}, {"Codigo", "Codigo", "codigo"}};
        else
            cands = {{"Razao Social", "RazaoSocial", "razao"}, {"Descricao", "Descricao", "descricao"}, {"Nome", "Nome", "nome"},
                     {"Nome Fantasia", "NomeFantasia", "fantasia"}, {"Codigo", "Codigo", "codigo"}, {"Cnpj", "Cnpj", "cnpj"},
                     {"Cpf", "Cpf", "cpf"}};
        cands.push_back({"Referencia", "Referencia", "id"});
        cands.push_back({"Status", "Status", "status"});
        int n = 0;
        auto adicionar = [&](const C& c, const std::string& tipo) {
            f->append();
            f->field("referencia").setAsInteger(++n);
            f->field("tabela").setAsString(tabela);
            f->field("descricao").setAsString(c.cap);
            f->field("tipo").setAsString(tipo);
            f->field("filtroServidor").setAsString(c.chave);
            f->field("campoTabela").setAsString(c.campo);
            f->field("numeroFiltro").setAsInteger(1);
            f->post();
        };
        for (const C& c : cands)
            if (TemCampo(t, c.campo)) adicionar(c, ehCampoInteiro(t, c.campo) ? "Integer" : "String");
        // Guarantees one option even if the table has none of the candidates, because
        // CarregarCbxFiltros would otherwise hide the whole search panel.
        if (n == 0) adicionar({"Referencia", "Referencia", "id"}, "Integer");
        CarregarCbxFiltros();
        return;
    }
    IAcessoDados* a = Acesso();
    if (!a) return;
    std::string recurso = "Filtro/tabela=" + tabela;
    if (comCallbacks) {
        QPointer<TfrmGridPadrao> eu = this;
        // If this read fails the options stay as they were. In the branch without callbacks they
        // are rebuilt even after a failure.
        a->Buscar01(0, 0, recurso, [eu] { if (eu) eu->Executar(nullptr, [&] { eu->CarregarCbxFiltros(); }); }, [] {}, true, true);
    } else {
        try {
            a->Buscar01(0, 0, recurso, nullptr, nullptr, true, true);
        } catch (...) {
            // the read showed its message; the search options are built from what the filter table holds
            TFuncoesApoioSistema::GravarLogFalha("TfrmGridPadrao.CarregarFiltros");
        }
        CarregarCbxFiltros();
    }
}

void TfrmGridPadrao::CarregarCbxFiltros()
{
    qv::MemTable* f = TabelaFiltros();
    if (!f) return;
    if (!f->active()) f->open();
    f->checkBrowseMode();
    // An empty table gets one blank row, so that there is a current row to read. Its empty
    // "tabela" is what the test below recognises as "no filters".
    if (f->isEmpty() && f->fieldCount() > 0) {
        f->append();
        if (TemCampo(f, "referencia")) f->field("referencia").setAsInteger(0);
        if (TemCampo(f, "numeroFiltro")) f->field("numeroFiltro").setAsInteger(1);
        f->post();
    }
    cbxCampoPesquisa->clear();
    cbxCampoPesquisa2->clear();
    // The comma expression moves to the first row before its field is read. A single row without a
    // table name hides the panel.
    if (f->recordCount() == 1 && (f->first(), TextoCampo(f, "tabela").empty())) {
        isPesquisa = false;
        pnlPesquisa->hide();
    } else {
        isPesquisa = true;
        pnlPesquisa->show();
        for (f->first(); !f->eof(); f->next()) {
            std::string desc = TextoCampo(f, "descricao");
            // This row is not a search option: it makes the advanced filter button visible, and
            // its "tipo" is the prefix handed to that dialog.
            if (qv::toUpperAscii(desc) == "FILTROAVANCADO") {
                FPrefixofiltroavancado = TextoCampo(f, "tipo");
                rtgFiltroAvancado->show();
                continue;
            }
            // numeroFiltro 1 goes to the first combo box, 2 and above to the second, and 0 or less
            // to neither.
            if (InteiroCampo(f, "numeroFiltro") == 1) cbxCampoPesquisa->addItem(QString::fromStdString(desc));
            else if (InteiroCampo(f, "numeroFiltro") > 1) cbxCampoPesquisa2->addItem(QString::fromStdString(desc));
        }
        if (cbxCampoPesquisa->currentIndex() < 0 && cbxCampoPesquisa->count() > 0) cbxCampoPesquisa->setCurrentIndex(0);
        cbxCampoPesquisa2->setVisible(cbxCampoPesquisa2->count() > 0);
        if (cbxCampoPesquisa->count() > 0) CriarCamposPesquisa(1);
        if (cbxCampoPesquisa2->count() > 0) CriarCamposPesquisa(2);
    }
    // Has to follow the creation of the inputs, because the search reads its terms from them.
    if (FExecutarBuscaCarregarCbxFiltros) btnBuscarClick(nullptr);
    AlternarModoEdicao(false, false, nullptr);
}

// Places the filter table's cursor for the methods that read the current row, such as
// CriarCamposPesquisa and termoEntrada. If no description starts with the text, the first row is
// used.
void TfrmGridPadrao::moverFiltroPara(const QString& descricao)
{
    qv::MemTable* f = TabelaFiltros();
    if (!f || !f->active()) return;
    f->checkBrowseMode();
    for (f->first(); !f->eof(); f->next())
        if (comecaSemCaixa(TextoCampo(f, "descricao"), descricao.toStdString())) return;
    f->first();
}

// Rebuilds the inputs of one search line from the "tipo" of the chosen filter row. Entry 2 uses
// the same names with "2" added, so its line edit is "edtLocalizar2", and termoEntrada finds the
// inputs again by these names.
void TfrmGridPadrao::CriarCamposPesquisa(int entrada)
{
    QComboBox* cbx = entrada == 2 ? cbxCampoPesquisa2 : cbxCampoPesquisa;
    qv::MemTable* f = TabelaFiltros();
    moverFiltroPara(cbx->currentText());
    ListBox1->hide();
    QString s = entrada == 2 ? QStringLiteral("2") : QString();
    (entrada == 2 ? NomeFuncaoFiltro2 : NomeFuncaoFiltro).clear();
    (entrada == 2 ? SenderTEditFiltro2 : SenderTEditFiltro) = nullptr;
    PosicionadoFuncaoFiltro = 0;
    for (const char* n : {"edtLocalizar", "edtDataI", "lblData", "edtDataF", "rdb1", "rdb2", "cbx"}) {
        QString nome = QString::fromLatin1(n);
        nome = (nome == QStringLiteral("rdb1") || nome == QStringLiteral("rdb2")) ? nome + s : nome + s;
        // Deleted immediately, not later: entradaPesquisa returns the first child with a name, so
        // an old input still waiting for deletion would be found instead of the new one.
        if (QWidget* w = entradaPesquisa(nome)) delete w;
    }
    std::string tipo = TextoCampo(f, "tipo"), texto1 = TextoCampo(f, "texto1"), texto2 = TextoCampo(f, "texto2");
    std::string filtro1 = TextoCampo(f, "filtro1"), filtro2 = TextoCampo(f, "filtro2"), funcao = TextoCampo(f, "funcao");
    std::string funcaoOpcoes = TextoCampo(f, "funcaoOpcoes"), padrao = TextoCampo(f, "padraoFiltro");
    int y = entrada == 2 ? 58 : 26;
    if (tipo == "String" || tipo == "Integer" || tipo == "TabelaS") {
        auto* e = new QLineEdit(pnlPesquisa);
        e->setObjectName(QStringLiteral("edtLocalizar") + s);
        e->setGeometry(155, y, 285, 26);
        e->setPlaceholderText(QStringLiteral("Localizar..."));
        if (tipo == "Integer") e->setProperty("SoDigitos", true);
        e->installEventFilter(this);
        e->show();
        (entrada == 2 ? NomeFuncaoFiltro2 : NomeFuncaoFiltro) = funcao;
        (entrada == 2 ? SenderTEditFiltro2 : SenderTEditFiltro) = e;
        // The list is placed in the coordinates that hold the panel, hence the added panel
        // position. With an input 26 high at y 26, it starts 52 below the panel's top and is 156
        // high.
        ListBox1->setGeometry(e->x(), pnlPesquisa->y() + y + e->height(), e->width(), e->height() * 6);
    } else if (tipo == "DateTime") {
        auto* di = new QDateEdit(QDate::currentDate(), pnlPesquisa);
        di->setObjectName(QStringLiteral("edtDataI") + s);
        di->setGeometry(160, y, 100, 26);
        auto* l = new QLabel(QStringLiteral("a"), pnlPesquisa);
        l->setObjectName(QStringLiteral("lblData") + s);
        l->setGeometry(259, y, 23, 26);
        l->setAlignment(Qt::AlignCenter);
        // The default period runs from today to 30 days ahead, for example 10 May to 9 June.
        auto* df = new QDateEdit(QDate::currentDate().addDays(30), pnlPesquisa);
        df->setObjectName(QStringLiteral("edtDataF") + s);
        df->setGeometry(282, y, 100, 26);
        for (QDateEdit* d : {di, df}) {
            d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            d->setCalendarPopup(true);
            d->installEventFilter(this);
            connect(d, &QDateEdit::dateChanged, this, [this] { MarcarPesquisaPendente(true); });
            d->show();
        }
        l->show();
    } else if (tipo == "Radio") {
        auto* r1 = new QRadioButton(QString::fromStdString(texto1), pnlPesquisa);
        r1->setObjectName(QStringLiteral("rdb1") + s);
        r1->setGeometry(168, y, 97, 26);
        auto* r2 = new QRadioButton(QString::fromStdString(texto2), pnlPesquisa);
        r2->setObjectName(QStringLiteral("rdb2") + s);
        r2->setGeometry(260, y, 97, 26);
        // The second button is the default only if the default value equals filtro2. The test for
        // empty keeps two blank values from counting as a match.
        if (!padrao.empty() && padrao == filtro2) r2->setChecked(true);
        else r1->setChecked(true);
        for (QRadioButton* r : {r1, r2}) {
            connect(r, &QRadioButton::clicked, this, [this] { MarcarPesquisaPendente(true); });
            r->show();
        }
    } else if (tipo == "Tabela" || tipo == "Combo") {
        auto* c = new QComboBox(pnlPesquisa);
        c->setObjectName(QStringLiteral("cbx") + s);
        c->setGeometry(155, y, 285, 26);
        c->installEventFilter(this);
        if (tipo == "Combo") {
            c->addItem(QString::fromStdString(texto1));
            c->addItem(QString::fromStdString(texto2));
            c->setCurrentIndex(padrao == filtro2 && !padrao.empty() ? 1 : 0);
        } else {
            // The options may arrive after the user has picked another filter and this combo box
            // was deleted, so the callback checks a guarded pointer first.
            QPointer<QComboBox> alvo = c;
            if (IAcessoDados* a = Acesso())
                a->FuncaoOpcaoFiltro(
                    [alvo, padrao](const std::vector<std::string>& opcoes) {
                        if (!alvo) return;
                        alvo->clear();
                        for (auto& o : opcoes) alvo->addItem(QString::fromStdString(o));
                        // A default that is not among the options gives -1, and the first option
                        // is then selected.
                        int i = alvo->findText(QString::fromStdString(padrao));
                        alvo->setCurrentIndex(i >= 0 ? i : 0);
                    },
                    funcaoOpcoes, true);
        }
        c->show();
    }
    // New inputs no longer describe what the list shows, so the user is asked to search again.
    MarcarPesquisaPendente(true);
}

void TfrmGridPadrao::teclaPesquisa(QWidget* w, int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        btnBuscarNovoClick(nullptr);
        return;
    }
    // Works because no base name among the inputs given the event filter in CriarCamposPesquisa
    // ends in 2. "rdb2" does, but the radio buttons do not get that filter.
    int entrada = w->objectName().endsWith(QLatin1Char('2')) ? 2 : 1;
    const std::string& funcao = entrada == 2 ? NomeFuncaoFiltro2 : NomeFuncaoFiltro;
    auto* e = qobject_cast<QLineEdit*>(w);
    // Suggestions run only while PosicionadoFuncaoFiltro equals this entry's number.
    // CriarCamposPesquisa resets it to 0, which matches neither entry.
    if (e && PosicionadoFuncaoFiltro == entrada && !funcao.empty()) {
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            if (ListBox1->count() > 0) {
                int i = ListBox1->currentRow();
                // Keeps the row within the list. With nothing selected (-1), both keys lead to row
                // 0.
                i = key == Qt::Key_Up ? std::max(0, i - 1) : std::min(ListBox1->count() - 1, i + 1);
                ListBox1->setCurrentRow(i);
                e->setText(ListBox1->item(i)->text());
            }
        } else if (IAcessoDados* a = Acesso()) {
            QPointer<TfrmGridPadrao> eu = this;
            a->OpcaoFiltro(funcao, e->text().toStdString(),
                           [eu] {
                               if (!eu) return;
                               eu->ListBox1->clear();
                               qv::MemTable* o = eu->Acesso() ? eu->Acesso()->TabelaOpcoes() : nullptr;
                               if (o && o->active())
                                   for (o->first(); !o->eof(); o->next())
                                       eu->ListBox1->addItem(QString::fromStdString(TextoCampo(o, "OPcao")));
                               eu->ListBox1->show();
                               eu->ListBox1->raise();
                           },
                           [] {}, true);
        }
    }
    MarcarPesquisaPendente(true);
}

// Only records and displays the state; no search is started here. Changed inputs set it, and a
// finished search clears it.
void TfrmGridPadrao::MarcarPesquisaPendente(bool pendente)
{
    PesquisaPendente = pendente;
    if (pendente) {
        lblPesquisa->setText(QStringLiteral("Clique em Buscar para fazer a pesquisa"));
        Label2->setStyleSheet(QStringLiteral("color:%1;").arg(CorCss(0xFFFF0000)));
        lblBtnBuscar->setStyleSheet(QStringLiteral("color:%1;").arg(CorCss(0xFFFF0000)));
    } else {
        lblPesquisa->clear();
        Label2->setStyleSheet(QStringLiteral("color:%1;").arg(CorCss(0xFF000000)));
        lblBtnBuscar->setStyleSheet(QStringLiteral("color:%1;").arg(CorCss(0xFFFFFFFF)));
    }
}

// Expects the filter cursor on the row of this entry, so moverFiltroPara must run first. Which
// input to read is decided by the widget that exists, and the result is "key=value" text.
std::string TfrmGridPadrao::termoEntrada(int entrada, std::string& campoOrdem)
{
    QString s = entrada == 2 ? QStringLiteral("2") : QString();
    qv::MemTable* f = TabelaFiltros();
    campoOrdem.clear();
    std::string chave = TextoCampo(f, "filtroServidor");
    std::string tipo = TextoCampo(f, "tipo");
    // Types that begin with "Tabela", in any case, give no sort field, so campoOrdem stays empty
    // and no order is requested for them.
    if (qv::toUpperAscii(tipo).substr(0, 6) != "TABELA") campoOrdem = RetornarFiltroTabela(chave, tipo);
    if (auto* e = qobject_cast<QLineEdit*>(entradaPesquisa(QStringLiteral("edtLocalizar") + s))) {
        std::string texto = e->text().toStdString();
        // A text without ":" was typed and not taken from the suggestions in that form. The first
        // suggestion, if there is one, is sent in its place.
        if (tipo == "TabelaS" && texto.find(':') == std::string::npos && ListBox1->count() > 0)
            texto = ListBox1->item(0)->text().toStdString();
        return chave + "=" + TratarStringFiltro(texto);
    }
    if (auto* r = qobject_cast<QRadioButton*>(entradaPesquisa(QStringLiteral("rdb1") + s)))
        return chave + "=" + (r->isChecked() ? TextoCampo(f, "filtro1") : TextoCampo(f, "filtro2"));
    if (auto* c = qobject_cast<QComboBox*>(entradaPesquisa(QStringLiteral("cbx") + s)))
        return chave + "=" + TratarStringFiltro(c->currentText().toStdString());
    auto* di = qobject_cast<QDateEdit*>(entradaPesquisa(QStringLiteral("edtDataI") + s));
    auto* df = qobject_cast<QDateEdit*>(entradaPesquisa(QStringLiteral("edtDataF") + s));
    if (di && df) {
        // A key such as "de;ate" is split into one name per date: 1 to 31 May 2024 gives
        // "de=2024-05-01&ate=2024-05-31". Without ";" both dates use the whole key.
        auto p = chave.find(';');
        std::string k1 = chave.substr(0, p), k2 = p == std::string::npos ? chave : chave.substr(p + 1);
        return k1 + "=" + isoData(di->date()) + "&" + k2 + "=" + isoData(df->date());
    }
    return {};
}

std::string TfrmGridPadrao::MontarFiltroPesquisa()
{
    // An advanced filter replaces the search panel entirely: neither its terms nor its order are
    // sent while one is set.
    if (!FFiltroAvancado.empty()) return "filtroavancado=" + TratarStringFiltro(FFiltroAvancado);
    qv::MemTable* f = TabelaFiltros();
    if (!f || !f->active()) return {};
    f->checkBrowseMode();
    std::string ordem1, ordem2, termo1, termo2, ordem;
    if (cbxCampoPesquisa->count() > 0) {
        // Both entries share one filter cursor, so it has to be moved right before each entry's
        // term is read.
        moverFiltroPara(cbxCampoPesquisa->currentText());
        termo1 = termoEntrada(1, ordem1);
        if (!ordem1.empty()) {
            qv::MemTable* t = DataSet();
            // Only a notice: the order is sent even if the local table does not have the field.
            if (t && !TemCampo(t, ordem1)) TExibirMensagem::Exibir(this, "Indice não disponível : <S1>.", {ordem1});
            ordem = "order=" + ordem1;
        }
    }
    // isHidden tells whether the combo box itself was hidden. isVisible would also be false while
    // the window is not on screen yet, and the second term would be lost.
    if (cbxCampoPesquisa2->count() > 0 && !cbxCampoPesquisa2->isHidden()) {
        moverFiltroPara(cbxCampoPesquisa2->currentText());
        termo2 = termoEntrada(2, ordem2);
        if (!termo2.empty() && !ordem2.empty()) {
            qv::MemTable* t = DataSet();
            if (t && !TemCampo(t, ordem2))
                TExibirMensagem::Exibir(this, "Indice não disponível : <S1>.", {ordem2 + ".. Incluir campo em uDefBancoDados"});
            // The second entry's field sorts first. substr(6) drops the leading "order=", so
            // "order=Nome" combined with Data becomes "order=Data ,Nome".
            ordem = ordem.empty() ? "order=" + ordem2 : "order=" + ordem2 + " ," + ordem.substr(6);
        }
    }
    std::string r = termo1;
    if (!ordem.empty()) r += "&" + ordem;
    if (!termo2.empty()) r += "&" + termo2;
    return r;
}

void TfrmGridPadrao::LimparPesquisa()
{
    if (auto* e = qobject_cast<QLineEdit*>(entradaPesquisa(QStringLiteral("edtLocalizar")))) e->clear();
    else if (auto* r = qobject_cast<QRadioButton*>(entradaPesquisa(QStringLiteral("rdb1")))) r->setChecked(false);
    else if (auto* c = qobject_cast<QComboBox*>(entradaPesquisa(QStringLiteral("cbx")))) c->setCurrentIndex(0);
    if (cbxCampoPesquisa->count() > 0) cbxCampoPesquisa->setCurrentIndex(0);
    // Replaces the first entry's input by an empty one for the first option and marks the search
    // as pending. The second entry is left alone and the list is not searched again.
    CriarCamposPesquisa(1);
}

void TfrmGridPadrao::lblBtnBuscarClick()
{
    // Must be cleared before the search, because MontarFiltroPesquisa would otherwise ignore what
    // was typed in the panel.
    FFiltroAvancado.clear();
    rtgFiltroAvancado->setStyleSheet(QStringLiteral("QFrame#rtgFiltroAvancado{background:%1;border-radius:4px;}").arg(CorCss(0xFF2980B9)));
    btnBuscarNovoClick(nullptr);
}

void TfrmGridPadrao::lblFiltroAvancadoClick()
{
    TfrmFiltroAvancado dlg(this);
    dlg.iniciar(cmdPadrao->FDefDBTabelaPrincipal, objectName().toStdString(), FPrefixofiltroavancado);
    // The former filter is dropped whatever the dialog returns. An empty result ends here without
    // a search, so the list keeps its rows until the next one.
    FFiltroAvancado.clear();
    std::string f = dlg.getFiltro();
    if (f.empty()) return;
    rtgFiltroAvancado->setStyleSheet(QStringLiteral("QFrame#rtgFiltroAvancado{background:%1;border-radius:4px;}").arg(CorCss(0xFFA01631)));
    FFiltroAvancado = f;
    btnBuscarNovoClick(nullptr);
}
