// Builds the question templates into a C++ source: each RTF document with its
// equation picture put in as upper-case hexadecimal, \picw and \pich taken
// from the PNG itself, so the stated size cannot differ from the picture's.
//
//   embedtemplates <out.cpp> (<name> <crlf|oneline> <template.rtf> <picture.png>)...
//
// The source documents are kept one group per line for reading. "crlf" ends
// every line but the last with CR LF; "oneline" joins the lines into one.
// The picture goes where the document says "@PICTURE@".

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSaveFile>

#include <cstdio>

namespace {

bool fail(const QByteArray& why)
{
    std::fprintf(stderr, "embedtemplates: %s\n", why.constData());
    return false;
}

bool readAll(const char* path, QByteArray& out)
{
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly))
        return fail(QByteArray("cannot read ") + path);
    out = f.readAll();
    return true;
}

quint32 bigEndian(const QByteArray& b, int at)
{
    return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) | (quint32(quint8(b[at + 2])) << 8)
        | quint32(quint8(b[at + 3]));
}

bool document(const QByteArray& name, const QByteArray& mode, const char* rtfPath, const char* pngPath, QByteArray& out)
{
    QByteArray source, png;
    if (!readAll(rtfPath, source) || !readAll(pngPath, png))
        return false;
    for (char c : source)
        if (quint8(c) > 127)
            return fail(name + ": the template must be 7-bit ASCII");
    // Width and height from the IHDR chunk that opens every PNG file.
    if (png.size() < 24 || !png.startsWith("\x89PNG\r\n\x1a\n") || png.mid(12, 4) != "IHDR")
        return fail(name + ": not a PNG file");
    const QByteArray picture = "\\picw" + QByteArray::number(bigEndian(png, 16)) + "\\pich"
        + QByteArray::number(bigEndian(png, 20)) + ' ' + png.toHex().toUpper();

    source.replace("\r\n", "\n");
    if (source.endsWith('\n'))
        source.chop(1);
    const QList<QByteArray> lines = source.split('\n');
    if (mode == "oneline") {
        // Joined without a separator: a line starting with a letter or digit
        // would run into a control word at the end of the line before.
        for (qsizetype i = 1; i < lines.size(); ++i)
            if (!lines[i].startsWith('{') && !lines[i].startsWith('}') && !lines[i].startsWith('\\'))
                return fail(name + ": in a one-line template every line starts with '{', '}' or '\\'");
        out = lines.join(QByteArray());
    } else if (mode == "crlf") {
        out = lines.join("\r\n");
    } else {
        return fail(name + ": unknown mode " + mode);
    }
    if (out.count("@PICTURE@") != 1)
        return fail(name + ": the template needs \"@PICTURE@\" exactly once");
    out.replace("@PICTURE@", picture);
    return true;
}

// The text as C++ string literals, one source line each.
QByteArray literal(const QByteArray& text)
{
    QByteArray out;
    QByteArray line;
    auto flush = [&] {
        out += "    \"" + line + "\"\n";
        line.clear();
    };
    for (char c : text) {
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '"':
            line += "\\\"";
            break;
        case '\r':
            line += "\\r";
            break;
        case '\n':
            line += "\\n";
            flush();
            break;
        default:
            line += c;
        }
        if (line.size() >= 200)
            flush();
    }
    if (!line.isEmpty() || out.isEmpty())
        flush();
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6 || (argc - 2) % 4 != 0) {
        std::fprintf(
            stderr, "usage: embedtemplates <out.cpp> (<name> <crlf|oneline> <template.rtf> <picture.png>)...\n");
        return 2;
    }
    QByteArray code = "// Made by embedtemplates from questions/templates; edit the sources there.\n\n"
                      "namespace TemplateDocuments {\n";
    for (int i = 2; i < argc; i += 4) {
        const QByteArray name(argv[i]);
        QByteArray text;
        if (!document(name, QByteArray(argv[i + 1]), argv[i + 2], argv[i + 3], text))
            return 1;
        code += "\nextern const char k" + name + "[];\nconst char k" + name + "[] =\n" + literal(text) + "    ;\n";
    }
    code += "\n} // namespace TemplateDocuments\n";

    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(code) != code.size() || !out.commit()) {
        fail(QByteArray("cannot write ") + argv[1]);
        return 1;
    }
    return 0;
}
