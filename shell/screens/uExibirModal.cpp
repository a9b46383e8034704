#include "uExibirModal.h"

#include <QEvent>
#include <QEventLoop>
#include <QWidget>

namespace {
// Ends a modal wait when the watched window is hidden (a close the window refuses leaves it shown
// and the wait going on).
class TFimModal : public QObject {
public:
    explicit TFimModal(QEventLoop& l) : laco_(l) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide) laco_.quit();
        return false;
    }

private:
    QEventLoop& laco_;
};
} // namespace

void ExibirModal(QWidget* tela)
{
    tela->setWindowFlags(Qt::Dialog);
    tela->setWindowModality(Qt::ApplicationModal);
    QEventLoop laco;
    TFimModal fim(laco);
    tela->installEventFilter(&fim);
    QObject::connect(tela, &QObject::destroyed, &laco, &QEventLoop::quit);
    tela->show();
    if (tela->isVisible()) laco.exec();
    tela->removeEventFilter(&fim);
}
