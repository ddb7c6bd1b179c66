// Independent check of the gauge questions: real random questions, their
// numbers read back from the text and the data lists, every answer recomputed
// here (Student's t from Boost.Math, a separate least squares, a two-way
// crossed ANOVA from deviations) and held to the marking tolerance of a
// one-box answer.

#include "ExactCheck.h"
#include "ScriptedCheck.h"
#include "questions/CurrentQuestion.h"
#include "questions/Measurement_Assurance.h"

#include <QtTest>

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <map>
#include <vector>

namespace bm = boost::math;
using harness::kNum;
using harness::mean;
using harness::number;
using harness::parse;
using harness::Q;
using harness::storedAnswer;

namespace {

// Number of random questions each ExactRun works through.
constexpr int kQuestions = 10000;

// Decimals the text of a number shows.
int decimals(const QString& text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // Counts the characters after the first dot: "-0.2942" has its dot at index 2 of 7 characters,
    // giving 4. Text without a dot gives 0.
    return dot < 0 ? 0 : int(text.size() - dot - 1);
}

} // namespace

// One slot per generator. Each draws kQuestions real questions and recomputes their answers from
// the text and data lists alone.
class TestMeasurementAssuranceExact : public QObject {
    Q_OBJECT
private slots:
    void msa_Bias();
    void msa_Linearity();
    void msa_RR();
};

void TestMeasurementAssuranceExact::msa_Bias()
{
    // Group 1 tells the two question kinds apart, and kNum supplies group 2, the reference value.
    const QRegularExpression re(
        QStringLiteral("^(What is the one-sided statistical significance of the estimated bias|"
                       "Given the data below, what is the estimated bias) given a reference value of ")
        + kNum + QStringLiteral("\\?$"));
    int negative = 0;
    harness::ExactRun run("MSA_Bias", kQuestions);
    while (run.next()) {
        harness::setStaleFields();
        QVERIFY(Measurement_Assurance::MSA_Bias());
        harness::checkTagsAndStaleBoxes(run, QStringLiteral("Measurement_Assurance"), QStringLiteral("MSA_Bias"));
        run.checkText(QStringLiteral("File2"), Q().File2, QStringLiteral("none"));
        const auto m = parse(re);
        const double reference = number(m.captured(2));
        const std::vector<double> x = harness::column(Q().File1);
        // 5 to 29 is the range of the measurement count.
        QVERIFY2(x.size() >= 5 && x.size() <= 29, qPrintable(Q().File1));
        const double s = harness::sampleSd(x);
        // A zero spread would leave t undefined, so every question must carry some spread.
        QVERIFY2(s > 0, qPrintable(Q().File1));
        const double bias = mean(x) - reference;
        if (m.captured(1).startsWith(QLatin1String("What"))) {
            // t is taken on the size of the bias, so a negative bias gets the same one-sided tail
            // as a positive one of equal size.
            const double t = std::fabs(bias) / (s / std::sqrt(double(x.size())));
            const bm::students_t dist(double(x.size() - 1));
            // The complement gives the upper tail P(T > t) with n − 1 degrees of freedom.
            run.check(QStringLiteral("significance"), storedAnswer(), bm::cdf(bm::complement(dist, t)));
        } else {
            run.check(QStringLiteral("estimated bias"), storedAnswer(), bias);
            if (decimals(Q().answerSt) > 4)
                run.fail(QStringLiteral("bias with more than four decimals: ") + Q().answerSt);
            negative += Q().answerSt.startsWith(QLatin1Char('-'));
        }
    }
    run.verify();
    qInfo("MSA_Bias: %d negative biases stored with their sign", negative);
    // Real draws must produce at least one negative bias, so that the stored sign is exercised.
    QVERIFY(negative > 0);
}

void TestMeasurementAssuranceExact::msa_Linearity()
{
    harness::ExactRun run("MSA_Linearity", kQuestions);
    while (run.next()) {
        harness::setStaleFields();
        QVERIFY(Measurement_Assurance::MSA_Linearity());
        harness::checkTagsAndStaleBoxes(run, QStringLiteral("Measurement_Assurance"), QStringLiteral("MSA_Linearity"));
        const std::vector<double> part = harness::column(Q().File1, 0);
        const std::vector<double> measurement = harness::column(Q().File1, 2);
        const std::vector<double> refPart = harness::column(Q().File2, 0);
        const std::vector<double> reference = harness::column(Q().File2, 1);
        QVERIFY2(
            part.size() == measurement.size() && refPart.size() == reference.size(), qPrintable(harness::context()));

        // Bias of each part: its average reading less its reference value.
        std::map<int, std::pair<double, int>> readings;
        for (std::size_t i = 0; i < part.size(); ++i) {
            // Readings are grouped by part label, whatever order the rows come in.
            auto& r = readings[int(part[i])];
            r.first += measurement[i];
            ++r.second;
        }
        std::vector<double> xs, ys;
        for (std::size_t p = 0; p < refPart.size(); ++p) {
            // at() throws std::out_of_range if a part in the reference table has no readings.
            const auto& r = readings.at(int(refPart[p]));
            xs.push_back(reference[p]);
            ys.push_back(r.first / r.second - reference[p]);
        }
        // Least squares about the means.
        const double mx = mean(xs), my = mean(ys);
        double sxy = 0, sxx = 0;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            sxy += (xs[i] - mx) * (ys[i] - my);
            sxx += (xs[i] - mx) * (xs[i] - mx);
        }
        // The slope of bias on reference value is sxy / sxx; no intercept is needed.
        run.check(QStringLiteral("linearity"), storedAnswer(), sxy / sxx);
    }
    run.verify();
}

void TestMeasurementAssuranceExact::msa_RR()
{
    int zeros = 0;
    double worstSum = 0;
    harness::ExactRun run("MSA_RR", kQuestions);
    while (run.next()) {
        harness::setStaleFields();
        QVERIFY(Measurement_Assurance::MSA_RR());
        harness::checkTagsAndStaleBoxes(run, QStringLiteral("Measurement_Assurance"), QStringLiteral("MSA_RR"));
        run.checkText(QStringLiteral("File2"), Q().File2, QStringLiteral("none"));
        const std::vector<double> part = harness::column(Q().File1, 0);
        const std::vector<double> appraiser = harness::column(Q().File1, 1);
        const std::vector<double> trial = harness::column(Q().File1, 2);
        const std::vector<double> x = harness::column(Q().File1, 3);
        // Taking counts from the largest label assumes the labels start at 1. The size check then
        // confirms a full p × o × r layout.
        const int p = int(*std::max_element(part.begin(), part.end()));
        const int o = int(*std::max_element(appraiser.begin(), appraiser.end()));
        const int r = int(*std::max_element(trial.begin(), trial.end()));
        QVERIFY2(int(x.size()) == p * o * r, qPrintable(harness::context()));

        // Crossed two-way ANOVA from deviations about the part, appraiser and
        // cell means.
        std::vector<double> pm(std::size_t(p), 0), om(std::size_t(o), 0), cm(std::size_t(p * o), 0);
        const double g = mean(x);
        for (std::size_t k = 0; k < x.size(); ++k) {
            // Each reading adds its share of a mean: a part mean averages o × r readings, an
            // appraiser mean p × r, and a cell mean r.
            pm[std::size_t(part[k]) - 1] += x[k] / (o * r);
            om[std::size_t(appraiser[k]) - 1] += x[k] / (p * r);
            cm[(std::size_t(part[k]) - 1) * std::size_t(o) + std::size_t(appraiser[k]) - 1] += x[k] / r;
        }
        double ssP = 0, ssO = 0, ssPO = 0, ssE = 0;
        for (int i = 0; i < p; ++i)
            ssP += o * r * (pm[i] - g) * (pm[i] - g);
        for (int j = 0; j < o; ++j)
            ssO += p * r * (om[j] - g) * (om[j] - g);
        for (int i = 0; i < p; ++i)
            for (int j = 0; j < o; ++j) {
                // The interaction residual of a cell is its mean less both main-effect means, plus
                // the grand mean.
                const double d = cm[i * o + j] - pm[i] - om[j] + g;
                ssPO += r * d * d;
            }
        for (std::size_t k = 0; k < x.size(); ++k) {
            const double d = x[k] - cm[(std::size_t(part[k]) - 1) * std::size_t(o) + std::size_t(appraiser[k]) - 1];
            ssE += d * d;
        }
        // Degrees of freedom are p − 1, o − 1, (o − 1)(p − 1) and p·o·(r − 1).
        const double msP = ssP / (p - 1), msO = ssO / (o - 1), msPO = ssPO / ((o - 1) * (p - 1)),
                     msE = ssE / (p * o * (r - 1));
        // Negative variance estimates become 0, which matches the stored shares of 0.
        auto root = [](double v) { return v > 0 ? std::sqrt(v) : 0.0; };
        const double ev = root(msE), av = root((msO - msPO) / (p * r)), inter = root((msPO - msE) / r),
                     pv = root((msP - msPO) / (o * r));
        // The total includes the part component, so each share stays at or below 1.
        const double tv = std::sqrt(ev * ev + av * av + inter * inter + pv * pv);
        worstSum = std::max(worstSum, (ev * ev + av * av + inter * inter) / (tv * tv));

        double exact = 0;
        QString kind;
        if (Q().question.contains(QLatin1String("equipment variation"))) {
            kind = QStringLiteral("equipment share");
            exact = ev / tv;
        } else if (Q().question.contains(QLatin1String("appraiser variation"))) {
            kind = QStringLiteral("appraiser share");
            exact = av / tv;
        } else if (Q().question.contains(QLatin1String("between the appraiser and the parts"))) {
            kind = QStringLiteral("interaction share");
            exact = inter / tv;
        } else {
            run.fail(QStringLiteral("question not understood: ") + Q().question);
            // continue skips the answer check for a question that matched no kind.
            continue;
        }
        run.check(kind, storedAnswer(), exact);
        if (decimals(Q().answerSt) > 4)
            run.fail(QStringLiteral("share with more than four decimals: ") + Q().answerSt);
        zeros += Q().answerSt == QLatin1String("0");
    }
    run.verify();
    qInfo("MSA_RR: %d shares of 0; the three shares' squares sum to at most %.4f", zeros, worstSum);
    // The three measurement components squared, over the total squared, cannot exceed 1, because
    // the part term adds a non-negative amount.
    QVERIFY(worstSum <= 1.0);
}

QTEST_GUILESS_MAIN(TestMeasurementAssuranceExact)
#include "tst_measurement_assurance_exact.moc"
