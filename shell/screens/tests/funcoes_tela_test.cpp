// Pure rules of the main window and the start page: the new-version test and the dashboard
// periods.
#include <gtest/gtest.h>

#include "uFrmInicio.h"
#include "uFrmPrincipalBase.h"

TEST(NovaVersao, ComparaQuatroPartesOuDiferencaDeTexto)
{
    struct Caso {
        const char* local;
        const char* servidor;
        bool nova;
    } casos[] = {
        {"2.6.1.6", "2.6.2.0", true},   // newer
        {"2.6.1.6", "2.6.1.6", false},  // same text
        {"2.6.1.6", "2.6.1.5", false},  // older
        {"2.6.1.6", "2.6.1", true},     // three parts: any difference counts
        {"2.6.1", "2.6.1", false},
        {"", "2.6.1.6", true},          // no local version
        {"2.6.1.6", "3.0.0.0", true},
        {"2.9.9.9", "3.0.0.0", true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TfrmPrincipalBase::ExisteNovaVersao(c.local, c.servidor), c.nova) << c.local << " / " << c.servidor;
}

TEST(PeriodoDashboard, MesSemanaDeDomingoASabadoEHoje)
{
    struct Caso {
        TPeriodoDashboard p;
        QDate hoje, inicio, fim;
    } casos[] = {
        {TPeriodoDashboard::MesAtual, QDate(2025, 2, 14), QDate(2025, 2, 1), QDate(2025, 2, 28)},
        {TPeriodoDashboard::MesAtual, QDate(2024, 2, 29), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {TPeriodoDashboard::MesAtual, QDate(2025, 12, 31), QDate(2025, 12, 1), QDate(2025, 12, 31)},
        // 16/03/2025 is a Sunday: that Sunday to the next Saturday
        {TPeriodoDashboard::SemanaAtual, QDate(2025, 3, 16), QDate(2025, 3, 16), QDate(2025, 3, 22)},
        // a Saturday: the six days before it and itself
        {TPeriodoDashboard::SemanaAtual, QDate(2025, 3, 22), QDate(2025, 3, 16), QDate(2025, 3, 22)},
        // a Wednesday across a month end
        {TPeriodoDashboard::SemanaAtual, QDate(2025, 4, 2), QDate(2025, 3, 30), QDate(2025, 4, 5)},
        {TPeriodoDashboard::Hoje, QDate(2025, 3, 19), QDate(2025, 3, 19), QDate(2025, 3, 19)},
    };
    for (const Caso& c : casos) {
        const auto r = TfrmInicio::Periodo(c.p, c.hoje);
        EXPECT_EQ(r.first, c.inicio) << c.hoje.toString().toStdString();
        EXPECT_EQ(r.second, c.fim) << c.hoje.toString().toStdString();
    }
    EXPECT_EQ(TfrmInicio::FiltroPeriodo(QDate(2025, 3, 16), QDate(2025, 3, 22)),
              "datavenci=2025-03-16&datavencf=2025-03-22");
    EXPECT_EQ(TfrmInicio::TextoValor(0).toStdString(), "R$ 0,00");
    EXPECT_EQ(TfrmInicio::TextoValor(1234.565).toStdString(), "R$ 1.234,57");   // half away from zero, thousands marked
    EXPECT_EQ(TfrmInicio::TextoValor(2622.95 + 24.95).toStdString(), "R$ 2.647,90");
    EXPECT_EQ(TfrmInicio::TextoValor(-1500000).toStdString(), "R$ -1.500.000,00");
}
