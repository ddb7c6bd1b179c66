// Independent check of the control-chart questions: real random questions,
// every limit recomputed from the data table as the candidate sees it and
// held to the marking tolerance of a one-box numeric answer.

#include "ExactCheck.h"
#include "questions/CurrentQuestion.h"
#include "questions/DataList.h"
#include "questions/SPC.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// 12,000 real questions; enough for the individual-value share check at the end.
constexpr int kQuestions = 12000;

const QString kClosing = QStringLiteral("  Please enter your answer with at least 4 significant digits.");

enum class Kind { Range, XbarLower, XbarUpper, S, IndividualX, MovingRange, Unknown };

// A question counts only when it is one of the six texts followed exactly by the closing sentence.
// Any other wording gives Unknown.
Kind kindOf(const QString& question)
{
    const QList<std::pair<Kind, QString>> texts{
        {Kind::Range, "Given the data below, what is the upper control limit for the Range control chart?"},
        {Kind::XbarLower,
            "Given the data below and using the average range, what is the lower control limit for the "
            "X-bar control chart?"},
        {Kind::XbarUpper,
            "Given the data below and using the average range, what is the upper control limit for the "
            "X-bar control chart?"},
        {Kind::S, "Given the data below, what is the upper control limit for the S control chart?"},
        {Kind::IndividualX,
            "Given the data below and using the moving range, what is the upper control limit for the "
            "Individual X control chart?"},
        {Kind::MovingRange,
            "Given the data below, what is the upper control limit for the Moving Range control chart?"},
    };
    for (const auto& [kind, text] : texts)
        if (question == text + kClosing)
            return kind;
    return Kind::Unknown;
}

QString name(Kind k)
{
    switch (k) {
    case Kind::Range:
        return QStringLiteral("Range upper");
    case Kind::XbarLower:
        return QStringLiteral("X-bar lower");
    case Kind::XbarUpper:
        return QStringLiteral("X-bar upper");
    case Kind::S:
        return QStringLiteral("S upper");
    case Kind::IndividualX:
        return QStringLiteral("Individual X upper");
    case Kind::MovingRange:
        return QStringLiteral("Moving Range upper");
    case Kind::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

// A2, D4, B4 for subgroups of 2 to 5.
struct Factor {
    double A2, D4, B4;
};
// Indexed by n - 2, so it serves only subgroups of 2 to 5.
const Factor kFactors[] = {{1.88, 3.267, 3.267}, {1.023, 2.574, 2.568}, {0.729, 2.282, 2.266}, {0.577, 2.115, 2.089}};

} // namespace

class TestSpcExact : public QObject {
    Q_OBJECT
private slots:
    void everyLimitFromTheTable();
};

void TestSpcExact::everyLimitFromTheTable()
{
    int individual = 0, made = 0;
    harness::ExactRun run("SPC", kQuestions);
    while (run.next()) {
        QVERIFY(SPC::SPCquestions());
        ++made;
        const CurrentQuestion& q = questions::current();
        // Every question must carry the SPC tags and no second file.
        if (q.q_type != QLatin1String("SPC") || q.Subcat != QLatin1String("SPC_questions")
            || q.File2 != QLatin1String("none")) {
            run.fail(QStringLiteral("tags"));
            continue;
        }
        const DataList::Table t = harness::table(q.File1);
        const int n = int(t.size());
        const int k = n > 0 ? int(t[0].values.size()) : 0;
        // The table must have 1 to 5 columns headed "Observation 1" onward, each holding 30 to 50
        // values, and the text must begin with the column count.
        bool shaped = n >= 1 && n <= 5 && k >= 30 && k <= 50 && q.File1.startsWith(QString::number(n) + '!');
        for (int j = 0; j < n && shaped; ++j)
            shaped = t[j].heading == QStringLiteral("Observation %1").arg(j + 1) && t[j].values.size() == k;
        if (!shaped) {
            run.fail(QStringLiteral("data table"));
            continue;
        }
        // Row i of the shown table is subgroup i.
        std::vector<std::vector<double>> x(std::size_t(k), std::vector<double>(std::size_t(n), 0.0));
        for (int j = 0; j < n; ++j) {
            const std::vector<double> col = harness::column(q.File1, j);
            for (int i = 0; i < k; ++i)
                x[std::size_t(i)][std::size_t(j)] = col[std::size_t(i)];
        }

        const Kind kind = kindOf(q.question);
        const bool subgroupKind
            = kind == Kind::Range || kind == Kind::XbarLower || kind == Kind::XbarUpper || kind == Kind::S;
        // The four subgroup limits need n > 1, and the two individual limits need n == 1.
        if (kind == Kind::Unknown || subgroupKind != (n > 1)) {
            run.fail(QStringLiteral("question kind %1 with subgroups of %2").arg(name(kind)).arg(n));
            continue;
        }

        double exact = 0;
        if (n == 1) {
            ++individual;
            double mean = 0, mr = 0;
            for (int i = 0; i < k; ++i)
                mean += x[std::size_t(i)][0] / k;
            for (int i = 1; i < k; ++i)
                mr += std::fabs(x[std::size_t(i)][0] - x[std::size_t(i - 1)][0]) / (k - 1);
            // 2.65957 is applied to MR-bar for Individual X and 3.267 for the Moving Range limit.
            exact = kind == Kind::IndividualX ? mean + 2.65957 * mr : 3.267 * mr;
        } else {
            double grand = 0, rBar = 0, sBar = 0;
            for (const std::vector<double>& g : x) {
                double m = 0;
                for (double v : g)
                    m += v / n;
                double ss = 0;
                for (double v : g)
                    ss += (v - m) * (v - m);
                grand += m / k;
                rBar += (*std::max_element(g.begin(), g.end()) - *std::min_element(g.begin(), g.end())) / k;
                // The sample spread uses n - 1, and the mean, range and spread of each subgroup
                // are all averaged over the k subgroups.
                sBar += std::sqrt(ss / (n - 1)) / k;
            }
            const Factor& f = kFactors[n - 2];
            switch (kind) {
            case Kind::Range:
                exact = f.D4 * rBar;
                break;
            case Kind::XbarLower:
                exact = grand - f.A2 * rBar;
                break;
            case Kind::XbarUpper:
                exact = grand + f.A2 * rBar;
                break;
            // Only S reaches this branch, since all other kinds were handled or rejected above.
            default:
                exact = f.B4 * sBar;
                break;
            }
        }
        // Held to the default tolerance of a one-box numeric answer.
        run.check(name(kind), q.answerSt, exact);
    }
    run.verify();
    // About 299 in 999 questions use individual values (not judged on a replay).
    if (made >= 1000)
        QVERIFY2(std::fabs(double(individual) / made - 0.2993) < 0.02, qPrintable(QString::number(individual)));
}

QTEST_GUILESS_MAIN(TestSpcExact)
#include "tst_spc_exact.moc"
