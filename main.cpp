#include "platform/Platform.h"
#include "platform/widgets/WidgetDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VLQ Exam"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(VLQ_VERSION_MAJOR)
                                            .arg(VLQ_VERSION_MINOR)
                                            .arg(VLQ_VERSION_BUG));
    platform::WidgetDialogs dialogs;
    platform::setDialogs(&dialogs);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("VLQ Exam"));
    window.setCentralWidget(new QLabel(QStringLiteral("VLQ Exam")));
    window.show();
    const int rc = app.exec();
    platform::setDialogs(nullptr);
    return rc;
}
