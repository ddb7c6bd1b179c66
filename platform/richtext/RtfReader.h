#pragma once
// Our small RTF reader: builds a QTextDocument from the RTF our questions are
// stored in (the generated-question wrapper, the filled question templates
// and the question bank's documents).
//
// It reads with an explicit stack of group states (no recursion on the
// input's nesting), bounds the nesting depth and the size of picture data,
// and reads leniently: generated texts sit in the wrapper unescaped and may
// hold stray braces or backslashes.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextDocument;

namespace richtext {

struct ReadOptions {
    // Dots per inch of the device the document is shown on: twips and picture
    // goal sizes become pixels with it.
    double dpi = 96.0;
};

struct ReadResult {
    // False when the input is not an RTF document; the document is then empty.
    bool ok = false;
    // Ignorable groups ({\*\name ...}) that were skipped without being known.
    QStringList unknownDestinations;
    // Control words that were ignored because the reader does not know them.
    QStringList unknownWords;
    // The nesting went deeper than the reader follows; the deeper groups were skipped.
    bool tooDeep = false;
    // Pictures shown as an empty box: unknown format, bad or oversized data.
    int emptyPictures = 0;
};

// Replaces the whole content of doc with the document read from rtf. Bytes
// above 127 that form valid UTF-8 are read as UTF-8, others as code page 1252.
ReadResult readRtf(const QByteArray& rtf, QTextDocument* doc, const ReadOptions& options = {});
ReadResult readRtf(const QString& rtf, QTextDocument* doc, const ReadOptions& options = {});

// The Unicode character a byte of a Symbol-font (fcharset2) run stands for.
char32_t symbolToUnicode(unsigned char byte);
// The Unicode character of a code page 1252 byte.
char32_t cp1252ToUnicode(unsigned char byte);

} // namespace richtext
