/*
 * Shows a question's RTF in a QTextEdit that starts read-only, with a 12-point default font, no
 * document margin and an always-visible vertical scrollbar. setRTF loads text through
 * richtext::readRtf at the screen's DPI. The owner hooks in through std::function events: on the
 * first show it may supply the scrollbar and is told the field opened. When MouseDown answers
 * true, the field claims the following moves and the release, and the release raises MouseUp.
 * changeSize applies a point size to the selection, paragraph marks included, as one undo step.
 */
#include "platform/widgets/FTEditField.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>

FTScrollbar::FTScrollbar(QWidget* parent)
    : QScrollBar(Qt::Vertical, parent)
{
}

FTEditField::FTEditField(QWidget* parent)
    : QTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(0);
    // Sets both the widget font and the document's default font, so RTF text that gives no size
    // gets this one.
    setDefaultFontSize(defaultFontSize_);
    setReadOnly(true);
}

void FTEditField::setReadOnly(bool on)
{
    readOnly_ = on;
    QTextEdit::setReadOnly(on);
}

void FTEditField::setDefaultFontSize(int points)
{
    // Clamped to 1..400 points: 0 becomes 1 and 999 becomes 400.
    defaultFontSize_ = std::clamp(points, 1, 400);
    QFont f = font();
    f.setPointSize(defaultFontSize_);
    setFont(f);
    document()->setDefaultFont(f);
}

bool FTEditField::setRTF(const QString& rtf)
{
    richtext::ReadOptions options;
    // The reader turns twips and picture goal sizes into pixels with the screen's horizontal DPI.
    options.dpi = logicalDpiX();
    lastRead_ = richtext::readRtf(rtf, document(), options);
    // Loading cannot be undone, so Undo never brings back the previous question.
    document()->clearUndoRedoStacks();
    setTextCursor(QTextCursor(document()));
    return lastRead_.ok;
}

void FTEditField::setMargins(double left, double right, double top, double bottom)
{
    const double dpiX = logicalDpiX();
    const double dpiY = logicalDpiY();
    QTextFrame* root = document()->rootFrame();
    QTextFrameFormat f = root->frameFormat();
    // Inches times dots per inch: a 0.5-inch margin at 96 dpi is 48 pixels.
    f.setLeftMargin(left * dpiX);
    f.setRightMargin(right * dpiX);
    f.setTopMargin(top * dpiY);
    f.setBottomMargin(bottom * dpiY);
    root->setFrameFormat(f);
}

void FTEditField::selectAll()
{
    QTextCursor c(document());
    c.select(QTextCursor::Document);
    setTextCursor(c);
}

void FTEditField::changeSize(int points)
{
    if (readOnly_)
        return;
    QTextCharFormat f;
    f.setFontPointSize(std::clamp(points, 1, 400));
    QTextCursor c = textCursor();
    // With no selection the size goes to the cursor's format, so it applies to the next characters
    // typed.
    if (!c.hasSelection()) {
        c.mergeCharFormat(f);
        setTextCursor(c);
        return;
    }
    // Paragraph marks are characters too: an empty paragraph takes the size.
    // One undo step for the whole change.
    c.beginEditBlock();
    c.mergeCharFormat(f);
    const int start = c.selectionStart();
    const int end = c.selectionEnd();
    // A block's length counts its mark, so the mark sits at position + length - 1. In "abc" then
    // "defgh", the marks sit at 3 and 9. A selection ending at 9 formats the first mark, since 3 <
    // 9. It formats the second only because that block is the last one and end >= 9.
    for (QTextBlock b = document()->findBlock(start); b.isValid() && b.position() <= end; b = b.next()) {
        const int mark = b.position() + b.length() - 1;
        if (mark < end || (!b.next().isValid() && end >= mark)) {
            QTextCursor bc(b);
            bc.mergeBlockCharFormat(f);
        }
    }
    c.endEditBlock();
}

void FTEditField::selectSegment(int startParagraph, int startOffset, int endParagraph, int endOffset)
{
    QTextDocument* doc = document();
    // Out-of-range values are clamped: a paragraph past the end means the last one, and an offset
    // of 10 in "abc" (length 4) becomes 3, just before the mark.
    auto position = [doc](int paragraph, int offset) {
        const QTextBlock b = doc->findBlockByNumber(std::clamp(paragraph, 0, doc->blockCount() - 1));
        return b.position() + std::clamp(offset, 0, b.length() - 1);
    };
    QTextCursor c(doc);
    c.setPosition(position(startParagraph, startOffset));
    c.setPosition(position(endParagraph, endOffset), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void FTEditField::Refresh(bool everything)
{
    // Only the text area is repainted unless everything is asked for, which also repaints the
    // field itself, frame and scrollbars included.
    viewport()->update();
    if (everything)
        update();
}

void FTEditField::showEvent(QShowEvent* event)
{
    QTextEdit::showEvent(event);
    // opened_ limits the hooks to the first show; showing the field again after hiding it raises
    // nothing.
    if (opened_)
        return;
    opened_ = true;
    // QAbstractScrollArea takes ownership of the supplied bar and deletes the one it replaces.
    if (GetVerticalScrollbar) {
        if (FTScrollbar* bar = GetVerticalScrollbar(this))
            setVerticalScrollBar(bar);
    }
    if (Open)
        Open(this);
}

// Mouse events arrive in viewport coordinates; the hooks get them in the field's own coordinates,
// which include the frame.
QPoint FTEditField::fieldPos(QMouseEvent* event) const { return viewport()->mapTo(this, event->position().toPoint()); }

bool FTEditField::takeMouseDown(QMouseEvent* event)
{
    // Cleared on each press so that a claim from an earlier click never carries over.
    mouseTaken_ = false;
    if (MouseDown) {
        const QPoint p = fieldPos(event);
        mouseTaken_ = MouseDown(this, p.x(), p.y());
    }
    if (mouseTaken_)
        event->accept();
    return mouseTaken_;
}

void FTEditField::mousePressEvent(QMouseEvent* event)
{
    if (!takeMouseDown(event))
        QTextEdit::mousePressEvent(event);
}

void FTEditField::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!takeMouseDown(event))
        QTextEdit::mouseDoubleClickEvent(event);
}

void FTEditField::mouseMoveEvent(QMouseEvent* event)
{
    // While a press is claimed, moves never reach QTextEdit, so they cannot drag out a selection.
    if (mouseTaken_)
        event->accept();
    else
        QTextEdit::mouseMoveEvent(event);
}

void FTEditField::mouseReleaseEvent(QMouseEvent* event)
{
    if (!mouseTaken_) {
        QTextEdit::mouseReleaseEvent(event);
        return;
    }
    // Cleared before MouseUp so a later release cannot raise it twice.
    mouseTaken_ = false;
    event->accept();
    if (MouseUp) {
        const QPoint p = fieldPos(event);
        MouseUp(this, p.x(), p.y());
    }
}

// Accepting also stops the event from passing to the parent widget.
void FTEditField::contextMenuEvent(QContextMenuEvent* event)
{
    // The field offers no menu of its own ("Select All" would select the question).
    event->accept();
}
