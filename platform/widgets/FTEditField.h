#pragma once
// The read-only rich-text field that shows a question's RTF, with the
// operations and events the exam window drives it by.

#include "platform/richtext/RtfReader.h"

#include <QScrollBar>
#include <QTextEdit>

#include <functional>

// The field's vertical scrollbar; the field takes it over when its
// GetVerticalScrollbar event answers one.
class FTScrollbar : public QScrollBar {
    Q_OBJECT
public:
    explicit FTScrollbar(QWidget* parent = nullptr);
};

class FTEditField : public QTextEdit {
    Q_OBJECT
public:
    explicit FTEditField(QWidget* parent = nullptr);

    // While true the candidate can neither type nor change the formatting,
    // and changeSize does nothing.
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool on);

    // Size in points of text whose document gives none.
    int DefaultFontSize() const { return defaultFontSize_; }
    void setDefaultFontSize(int points);

    // Replaces the whole content with the document read from rtf and empties
    // the undo history. False, with the field left empty, when rtf is not an
    // RTF document.
    bool setRTF(const QString& rtf);
    // What the last setRTF found (unknown words and destinations).
    const richtext::ReadResult& lastRead() const { return lastRead_; }

    // Document margins, in inches.
    void setMargins(double left, double right, double top, double bottom);
    void selectAll();
    // Every character of the selection takes this size, unless read-only.
    void changeSize(int points);
    // Paragraph indexes and offsets within them, 0-based.
    void selectSegment(int startParagraph, int startOffset, int endParagraph, int endOffset);
    void Refresh(bool everything);

    // Events, raised with the field first.
    std::function<FTScrollbar*(FTEditField*)> GetVerticalScrollbar; // on opening
    // Never raised: the field reads only RTF, so no custom object is ever asked for.
    std::function<QObject*(FTEditField*, const QString& element)> XmlObjectCreate;
    std::function<void(FTEditField*)> Open;
    // True answers that the field must not handle the click itself.
    std::function<bool(FTEditField*, int x, int y)> MouseDown;
    // Raised when the button is released after a MouseDown that answered true.
    std::function<void(FTEditField*, int x, int y)> MouseUp;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool takeMouseDown(QMouseEvent* event);
    QPoint fieldPos(QMouseEvent* event) const;

    bool readOnly_ = false;
    int defaultFontSize_ = 12;
    bool opened_ = false;
    bool mouseTaken_ = false;
    richtext::ReadResult lastRead_;
};
