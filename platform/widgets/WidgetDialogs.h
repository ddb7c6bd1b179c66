#pragma once
#include "platform/Platform.h"

namespace platform {

// Message boxes and questions as modal Qt dialogs.
class WidgetDialogs : public Dialogs {
public:
    void message(const QString& text) override;
    DialogAnswer ask(const DialogQuestion& question) override;
};

} // namespace platform
