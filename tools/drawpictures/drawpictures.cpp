// Draws the pictures that ship with the program: the logo with its
// lettering, the start window's logo and the value-stream map of the
// value-stream question. Run once; the PNG files are kept in the sources.
//
//   QT_QPA_PLATFORM=offscreen drawpictures <folder>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cstdio>

namespace {

const QColor kBlue(0x1f, 0x4e, 0x8c);
const QColor kGreen(0x3a, 0x9a, 0x5b);
const QColor kInk(0x22, 0x22, 0x22);

// The mark: three rising bars under an arc, in a rounded square.
void drawMark(QPainter& p, const QRectF& box)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRoundedRect(box, box.width() * 0.14, box.width() * 0.14);
    // In the 120 px box, the bars are 19.2 px wide and start 28.8 px apart. Their heights are
    // 26.4, 45.6 and 64.8 px.
    const double w = box.width();
    const double barW = w * 0.16;
    const double base = box.bottom() - w * 0.16;
    p.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i) {
        const double h = w * (0.22 + 0.16 * i);
        p.drawRect(QRectF(box.left() + w * 0.17 + i * (barW + w * 0.08), base - h, barW, h));
    }
    // Round caps give the arc rounded ends.
    QPen arc(kGreen, w * 0.06, Qt::SolidLine, Qt::RoundCap);
    p.setPen(arc);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(box.left() + w * 0.15, box.top() + w * 0.45);
    path.quadTo(box.left() + w * 0.45, box.top() + w * 0.05, box.left() + w * 0.85, box.top() + w * 0.18);
    p.drawPath(path);
    p.restore();
}

void drawLettering(QPainter& p, const QRectF& box, double pixelSize)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // The size is truncated to whole pixels.
    f.setPixelSize(int(pixelSize));
    // The letters are spaced at 115% of their normal spacing.
    f.setLetterSpacing(QFont::PercentageSpacing, 115);
    p.setFont(f);
    p.setPen(kBlue);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("VLQ"));
}

QImage logoWithType()
{
    // The mark is centred horizontally: (265 − 120) / 2 rounds down to 72.
    QImage img(265, 220, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    drawMark(p, QRectF(72, 12, 120, 120));
    drawLettering(p, QRectF(0, 138, 265, 60), 52);
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(13);
    p.setFont(small);
    p.setPen(kInk);
    p.drawText(QRectF(0, 194, 265, 20), Qt::AlignCenter, QStringLiteral("Six Sigma and Lean"));
    return img;
}

QImage logo96()
{
    QImage img(96, 96, QImage::Format_ARGB32);
    // Unlike the other pictures, this one keeps a transparent background, so only the mark and the
    // lettering cover what lies behind it.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    drawMark(p, QRectF(20, 2, 56, 56));
    drawLettering(p, QRectF(0, 60, 96, 34), 28);
    return img;
}

// A factory outline with a saw-tooth roof.
void drawFactory(QPainter& p, const QRectF& r, const QString& label)
{
    QPolygonF shape;
    // The outline starts at the bottom-left and climbs the wall to 35% of the height.
    shape << QPointF(r.left(), r.bottom()) << QPointF(r.left(), r.top() + r.height() * 0.35);
    const double step = r.width() / 3;
    // Each tooth slopes up from the previous point to a peak at 5% of the height, at the end of
    // its third of the width, then drops straight back to the 35% line.
    for (int i = 0; i < 3; ++i) {
        shape << QPointF(r.left() + step * i + step, r.top() + r.height() * 0.35 - r.height() * 0.3)
              << QPointF(r.left() + step * i + step, r.top() + r.height() * 0.35);
    }
    shape << QPointF(r.right(), r.bottom());
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(0xf2, 0xf2, 0xf2));
    p.drawPolygon(shape);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    // The label area is 20 px wider than the outline on each side, so names longer than the
    // factory are not clipped.
    p.drawText(QRectF(r.left() - 20, r.bottom() + 2, r.width() + 40, 18), Qt::AlignCenter, label);
}

void drawProcess(QPainter& p, const QRectF& r, const QString& name, const QStringList& data)
{
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(0xdd, 0xe8, 0xf5));
    p.drawRect(r);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, name);
    // The data box below the process: labels only, the question gives the values.
    const QRectF box(r.left(), r.bottom() + 10, r.width(), 22.0 * data.size() + 8);
    p.setBrush(Qt::white);
    p.drawRect(box);
    f.setBold(false);
    f.setPixelSize(12);
    p.setFont(f);
    for (int i = 0; i < data.size(); ++i)
        p.drawText(QRectF(box.left() + 8, box.top() + 4 + 22.0 * i, box.width() - 12, 22),
            Qt::AlignVCenter | Qt::AlignLeft, data[i]);
}

void drawInventory(QPainter& p, const QPointF& at)
{
    QPolygonF tri;
    // The apex is 20 px above the point and the base 15 px below it, 40 px wide, so the "I" sits
    // near the centre.
    tri << QPointF(at.x(), at.y() - 20) << QPointF(at.x() - 20, at.y() + 15) << QPointF(at.x() + 20, at.y() + 15);
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(0xff, 0xe0, 0x8a));
    p.drawPolygon(tri);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(at.x() - 10, at.y() - 6, 20, 20), Qt::AlignCenter, QStringLiteral("I"));
}

void drawPush(QPainter& p, const QPointF& from, const QPointF& to)
{
    p.setPen(QPen(kInk, 2, Qt::DashLine));
    p.drawLine(from, to);
    // The head is always drawn pointing toward +x, whatever the slope of the line.
    const QPointF tip = to;
    QPolygonF head;
    head << tip << QPointF(tip.x() - 10, tip.y() - 6) << QPointF(tip.x() - 10, tip.y() + 6);
    p.setPen(QPen(kInk, 2));
    // A solid pen replaces the dashed one so the head's outline is drawn solid.
    p.setBrush(kInk);
    p.drawPolygon(head);
}

QImage valueStream()
{
    QImage img(576, 364, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // The supplier sits at the top left and the customer at the top right, with the demand box
    // below the customer.
    drawFactory(p, QRectF(18, 30, 80, 60), QStringLiteral("Supplier"));
    drawFactory(p, QRectF(478, 30, 80, 60), QStringLiteral("Customer"));

    // Customer demand.
    p.setPen(QPen(kInk, 2));
    p.setBrush(Qt::white);
    const QRectF demand(448, 112, 118, 44);
    p.drawRect(demand);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    p.setFont(f);
    p.drawText(demand, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Demand\n(pieces per month)"));

    const QStringList data{QStringLiteral("Process time"), QStringLiteral("Lead time"), QStringLiteral("Defect rate")};
    const QRectF p1(150, 168, 120, 50);
    const QRectF p2(320, 168, 120, 50);
    drawProcess(p, p1, QStringLiteral("Process 1"), data);
    drawProcess(p, p2, QStringLiteral("Process 2"), data);

    // One inventory sits before Process 1, one above the gap between the processes, and one after
    // Process 2.
    drawInventory(p, QPointF(112, 196));
    drawInventory(p, QPointF(295, 132));
    drawInventory(p, QPointF(478, 196));

    // The push arrows run from the supplier to Process 1, from Process 1 to Process 2, and from
    // Process 2 up to the demand box.
    drawPush(p, QPointF(60, 120), QPointF(p1.left() - 2, p1.top() + 10));
    drawPush(p, QPointF(p1.right(), p1.top() + 10), QPointF(p2.left() - 2, p2.top() + 10));
    drawPush(p, QPointF(p2.right(), p2.top() + 10), QPointF(470, 160));

    // The timeline of lead and process times, without values.
    p.setPen(QPen(kInk, 2));
    const double y = 350;
    // The raised segments mark lead time and the low ones process time: high from 110 to 210, low
    // to 260, high to 380, low to 430.
    p.drawLine(QPointF(110, y - 14), QPointF(210, y - 14));
    p.drawLine(QPointF(210, y - 14), QPointF(210, y));
    p.drawLine(QPointF(210, y), QPointF(260, y));
    p.drawLine(QPointF(260, y), QPointF(260, y - 14));
    p.drawLine(QPointF(260, y - 14), QPointF(380, y - 14));
    p.drawLine(QPointF(380, y - 14), QPointF(380, y));
    p.drawLine(QPointF(380, y), QPointF(430, y));
    f.setPixelSize(11);
    p.setFont(f);
    p.drawText(QRectF(440, y - 22, 130, 26), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("lead / process"));
    return img;
}

// Returns false after reporting the path, so main can chain the saves.
bool save(const QImage& img, const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawpictures <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The folder is created when it does not exist yet.
    QDir().mkpath(folder);
    // The && stops at the first failed save, and the later pictures are not drawn.
    const bool ok = save(logoWithType(), folder, QStringLiteral("VLQ logo with type.png"))
        && save(logo96(), folder, QStringLiteral("VLQ_logo96.png"))
        && save(valueStream(), folder, QStringLiteral("VSM3.png"));
    return ok ? 0 : 1;
}
