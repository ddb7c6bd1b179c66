#pragma once
#include "platform/Platform.h"

#include <memory>

class QMessageBox;
class QWidget;

namespace platform {

// Message boxes and questions as modal Qt dialogs.
class WidgetDialogs : public Dialogs {
public:
    void message(const QString& text) override;
    DialogAnswer ask(const DialogQuestion& question) override;

    // The boxes as they are shown, set up but not run.
    static std::unique_ptr<QMessageBox> messageBox(const QString& text, QWidget* parent = nullptr);
    static std::unique_ptr<QMessageBox> questionBox(const DialogQuestion& question, QWidget* parent = nullptr);
};

} // namespace platform
