#include "windows/start/wnd_start.h"

#include "app/ExamConnection.h"
#include "exam/ExamBuilder.h"
#include "platform/Platform.h"
#include "windows/app/MenuBar1.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

wnd_start::wnd_start(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("wnd_start"));
    MenuBar1::instance()->installOn(this);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    gp_Part1 = new QGroupBox(QStringLiteral("Fundamentals"), central);
    gp_Part1->setObjectName(QStringLiteral("gp_Part1"));
    gp_Part1->setEnabled(false);
    layout->addWidget(gp_Part1);

    gp_Part2 = new QGroupBox(QStringLiteral("Applications"), central);
    gp_Part2->setObjectName(QStringLiteral("gp_Part2"));
    gp_Part2->setEnabled(false);
    layout->addWidget(gp_Part2);

    gb_Finished = new QGroupBox(QStringLiteral("Exam Results"), central);
    gb_Finished->setObjectName(QStringLiteral("gb_Finished"));
    gb_Finished->setEnabled(false);
    auto* results = new QVBoxLayout(gb_Finished);
    tf_Result = new QLineEdit(gb_Finished);
    tf_Result->setObjectName(QStringLiteral("tf_Result"));
    results->addWidget(tf_Result);
    layout->addWidget(gb_Finished);

    setCentralWidget(central);
}

wnd_start* wnd_start::instance()
{
    static QPointer<wnd_start> single;
    if (!single)
        single = new wnd_start;
    return single;
}

bool wnd_start::Connect_To_DB() { return ExamConnection::Connect_To_DB(); }
bool wnd_start::Connect_To_DB2() { return ExamConnection::Connect_To_DB2(); }

bool wnd_start::CreateQuestions(bool returningForPart2) { return ExamBuilder::CreateQuestions(returningForPart2); }
bool wnd_start::newCodeEntered() { return ExamBuilder::newCodeEntered(); }
bool wnd_start::Create_Part1() { return ExamBuilder::Create_Part1(); }
bool wnd_start::Create_Part2() { return ExamBuilder::Create_Part2(); }
bool wnd_start::MultipleChoiceQuestions(qint32 count) { return ExamBuilder::MultipleChoiceQuestions(count); }
bool wnd_start::MultipleChoiceSME(qint32 count, const QString& table)
{
    return ExamBuilder::MultipleChoiceSME(count, table);
}

void wnd_start::closeEvent(QCloseEvent* event)
{
    event->ignore();
    platform::desktop().requestQuit(0);
}
