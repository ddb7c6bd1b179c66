#include "windows/app/wndDBlocation.h"

#include "app/DBLocation.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {
const QString kChooseText = QStringLiteral("The database cannot be written to in the default location. Please "
                                           "choose another location to store your exam answers and results.");
} // namespace

wndDBlocation::wndDBlocation(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("wndDBlocation"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Database Locatiob"));

    Label1 = new QLabel(kChooseText, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f = Label1->font();
    f.setPointSize(14);
    Label1->setFont(f);

    const std::vector<DBLocation::CopyFolder>& folders = DBLocation::copyFolders();
    auto* group = new QButtonGroup(this);
    for (std::size_t i = 0; i < folders.size(); ++i) {
        RB.push_back(new QRadioButton(folders[i].caption, this));
        RB[i]->setObjectName(QStringLiteral("RB%1").arg(i));
        group->addButton(RB[i], int(i));
    }
    RB[0]->setChecked(true);

    PushButton1 = new QPushButton(QStringLiteral("Continue"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setAutoDefault(false);
    PushButton1->setDefault(false);
    connect(PushButton1, &QPushButton::clicked, this, &wndDBlocation::PushButton1_Action);
    layOut();
}

void wndDBlocation::layOut()
{
    // The label takes the height its text needs at its width, where the
    // layout's 61 points cut the message off; what lies below it moves down
    // and the window grows by as much.
    Label1->setGeometry(20, 20, 383, 61);
    const int grow = std::max(0, Label1->heightForWidth(Label1->width()) - Label1->height());
    Label1->resize(Label1->width(), Label1->height() + grow);
    // The layout holds two folders; each one more moves Continue down a row.
    const int rows = 22 * std::max(0, int(RB.size()) - 2);
    setFixedSize(430, 182 + grow + rows);
    for (std::size_t i = 0; i < RB.size(); ++i)
        RB[i]->setGeometry(20, 93 + grow + 22 * int(i), 383, 20);
    PushButton1->setGeometry(20, 145 + grow + rows, 132, 25);
}

wndDBlocation* wndDBlocation::instance()
{
    static QPointer<wndDBlocation> single;
    if (!single)
        single = new wndDBlocation;
    return single;
}

void wndDBlocation::ask(DBLocation::Offer offer)
{
    offer_ = offer;
    exec();
}

void wndDBlocation::showFor(DBLocation::Offer offer)
{
    offer_ = offer;
    show();
}

void wndDBlocation::showEvent(QShowEvent* event)
{
    offered_ = DBLocation::lookAround(offer_);
    const bool picked = offered_.offersAny();
    for (std::size_t i = 0; i < RB.size(); ++i)
        RB[i]->setEnabled(offered_.offers(i));
    if (picked)
        RB[offered_.checked]->setChecked(true);
    // With no folder to offer, Continue could only fail: the window says why
    // and whom to ask instead, and can only be closed.
    Label1->setText(!picked                                ? DBLocation::nothingOfferedText(offer_)
            : offer_ == DBLocation::Offer::EarlierCopyOnly ? DBLocation::kEarlierCopyText
                                                           : kChooseText);
    PushButton1->setEnabled(picked);
    layOut();
    QDialog::showEvent(event);
}

// What a showing offered ends with it.
void wndDBlocation::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    offer_ = DBLocation::Offer::AnyFolder;
    offered_ = DBLocation::Offered();
}

void wndDBlocation::PushButton1_Action()
{
    // The folder picked; with none, the first, which Continue then refuses as
    // it refuses any folder not offered.
    DBLocation::Target target = 0;
    for (std::size_t i = 0; i < RB.size(); ++i)
        if (RB[i]->isChecked())
            target = i;
    DBLocation::useTarget(target, offered_);
    close();
}
