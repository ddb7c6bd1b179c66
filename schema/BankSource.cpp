/*
 * Reads a bank source file's text into Question records and renders a record as a complete RTF
 * document. parse walks the lines, skipping blank and comment lines between records, and expects
 * each key on consecutive lines in a fixed order. It validates the Correct and GBonly values,
 * rejects a repeated stem and numbers records by their position. It stops at the first error and
 * returns it as a message naming the line. toRtf builds the document text and passes the stem and
 * every choice through rtfEscape.
 */
#include "schema/BankSource.h"

#include <QSet>

namespace bank {

namespace {

// The key must open the line and be followed directly by a colon, so "Q :" is not taken; the value
// after the colon is trimmed.
bool takeField(const QString& line, const QString& key, QString* value)
{
    if (!line.startsWith(key + QLatin1Char(':')))
        return false;
    *value = line.mid(key.size() + 1).trimmed();
    return true;
}

} // namespace

bool parse(const QString& text, bool hasGBonly, std::vector<Question>* out, QString* error)
{
    out->clear();
    const QStringList lines = text.split(QLatin1Char('\n'));
    QSet<QString> stems;
    // The record's keys in the only order accepted; GBonly is expected only when the table has
    // that column.
    const QStringList keys = hasGBonly
        ? QStringList{QStringLiteral("Q"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
            QStringLiteral("D"), QStringLiteral("Correct"), QStringLiteral("GBonly")}
        : QStringList{QStringLiteral("Q"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
            QStringLiteral("D"), QStringLiteral("Correct")};
    int i = 0;
    // Writes the message and answers false; out keeps any records already accepted before the
    // failing one.
    auto fail = [&](int lineNo, const QString& why) {
        *error = QStringLiteral("line %1: %2").arg(lineNo).arg(why);
        return false;
    };
    while (i < lines.size()) {
        const QString l = lines[i].trimmed();
        // Lines are trimmed first, so a comment is recognised only between records; a "#" line
        // inside a record fails as a missing key.
        if (l.isEmpty() || l.startsWith(QLatin1Char('#'))) {
            ++i;
            continue;
        }
        Question q;
        q.line = i + 1;
        QStringList values;
        for (const QString& key : keys) {
            // A record cut off by the end of the text fails on the first key it lacks.
            if (i >= lines.size())
                return fail(i + 1, QStringLiteral("record ends before '%1:'").arg(key));
            QString v;
            if (!takeField(lines[i].trimmed(), key, &v))
                return fail(i + 1, QStringLiteral("expected '%1:'").arg(key));
            if (v.isEmpty())
                return fail(i + 1, QStringLiteral("'%1:' is empty").arg(key));
            values << v;
            ++i;
        }
        // The end of the text may follow a record directly; any other non-blank line there is an
        // error.
        if (i < lines.size() && !lines[i].trimmed().isEmpty())
            return fail(i + 1, QStringLiteral("expected a blank line after the record"));
        q.stem = values[0];
        for (int c = 0; c < 4; ++c)
            q.choices[std::size_t(c)] = values[1 + c];
        // Only a single upper-case letter A to D is accepted, so "b" or "B." fails.
        if (values[5].size() != 1 || values[5][0] < QLatin1Char('A') || values[5][0] > QLatin1Char('D'))
            return fail(q.line, QStringLiteral("'Correct:' must be one of A, B, C, D"));
        q.correct = values[5][0];
        if (hasGBonly) {
            if (values[6] != QLatin1String("y") && values[6] != QLatin1String("n"))
                return fail(q.line, QStringLiteral("'GBonly:' must be y or n"));
            q.gbOnly = values[6];
        }
        // Stems are compared exactly, including case and inner spacing.
        if (stems.contains(q.stem))
            return fail(q.line, QStringLiteral("the same stem stands earlier in the file"));
        stems.insert(q.stem);
        // The number counts accepted records from 1, not the source line.
        q.recno = int(out->size()) + 1;
        out->push_back(q);
    }
    return true;
}

QString rtfEscape(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u < 0x20) {
            out += QLatin1Char(' ');
        } else if (u < 0x80) {
            out += c;
        } else {
            out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
        }
    }
    return out;
}

QString toRtf(const Question& q)
{
    // The exam window shows every question at 16 points in a view 166 pixels
    // high: on 18-point lines, with a small gap after the stem, a stem of two
    // lines and four choices of one line each fit without scrolling.
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
                                 "{\\colortbl;\\red0\\green0\\blue0;}\\pard\\plain\\f0\\fs24\\sl-360\\slmult0\\sa90 ");
    rtf += rtfEscape(q.stem);
    // Choices get a hanging indent of 567 twips (1 cm), so the letter and tab stand out and
    // wrapped text lines up after them.
    rtf += QStringLiteral("\\par\\pard\\li567\\fi-567\\sl-360\\slmult0 ");
    static const char letters[] = "ABCD";
    for (int c = 0; c < 4; ++c) {
        rtf += QLatin1Char(letters[c]);
        rtf += QStringLiteral(".\\tab ");
        rtf += rtfEscape(q.choices[std::size_t(c)]);
        rtf += QStringLiteral("\\par ");
    }
    rtf += QLatin1Char('}');
    return rtf;
}

} // namespace bank
