#include "windows/exam/wndDOEmain.h"

#include "app/ExamWindowView.h"
#include "platform/Platform.h"
#include "windows/app/MenuBar1.h"

#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPointer<wndDOEmain>& single()
{
    static QPointer<wndDOEmain> w;
    return w;
}
} // namespace

wndDOEmain::wndDOEmain(QWidget* parent) : QMainWindow(parent), RecNoMax(examWindowState().RecNoMax)
{
    setObjectName(QStringLiteral("wndDOEmain"));
    RecNoMax = 0;
    MenuBar1::instance()->installOn(this);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    btnStop = new QPushButton(QStringLiteral("Exit Exam"), central);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    layout->addWidget(btnStop);
    setCentralWidget(central);
    connect(btnStop, &QPushButton::clicked, this, &wndDOEmain::btnStop_Action);
}

wndDOEmain* wndDOEmain::instance()
{
    if (!single())
        single() = new wndDOEmain;
    return single();
}

void wndDOEmain::closeInstance()
{
    if (wndDOEmain* w = single()) {
        single() = nullptr;
        w->hide();
        w->deleteLater();
    }
}

void wndDOEmain::btnStop_Action()
{
    platform::desktop().requestQuit(0);
}

void wndDOEmain::closeEvent(QCloseEvent* event)
{
    event->ignore();
    platform::desktop().requestQuit(0);
}
