// Small helpers the import screens share.
#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <string>

#include "mem_table.h"
#include "text.h"
#include "uLoading.h"

namespace importacao_telas {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

// The busy overlay for the length of a block, closed also when the block ends in an error.
class TCarregando {
public:
    TCarregando(QWidget* tela, const QString& texto) { TLoading::Show(tela, texto); }
    ~TCarregando() { TLoading::Hide(); }
};

// A whole number typed or stored as text; 0 when it is none.
inline std::int32_t Inteiro(const std::string& t)
{
    try {
        return std::stoi(qv::trim(t));
    } catch (const std::exception&) {
        return 0;   // empty or no number: "none", as the callers read 0
    }
}

// A synchronous read whose failure was already shown: false instead of the exception.
template <class F>
bool Ler(F&& ler)
{
    try {
        return ler();
    } catch (const std::exception&) {
        return false;   // the data module showed the failure: false says the rows were not read
    }
}

inline bool TemLinha(qv::MemTable& t) { return t.active() && t.recordCount() > 0; }

// Shows a screen made without an owner modally at the working size and frees it once closed.
inline void ExibirModalELiberar(QWidget* tela)
{
    tela->setAttribute(Qt::WA_DeleteOnClose, false);
    tela->setWindowModality(Qt::ApplicationModal);
    tela->resize(1280, 720);
    tela->show();
    while (tela->isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    delete tela;
}

} // namespace importacao_telas
