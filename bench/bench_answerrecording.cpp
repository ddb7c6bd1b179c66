// Times one answer recording as the exam window makes it, with the part's
// clock running (the answer's update and the part's time used in one
// transaction, the checked commit on a real encrypted exam database, and the
// answers backup file; median of 200), and the read-back of a part of 100
// rows. Run by hand: build/bench/bench_answerrecording

#include "app/App.h"
#include "app/ExamConnection.h"
#include "app/ExamProgress.h"
#include "platform/testing/TestPlatform.h"
#include "schema/testing/ExamTestDatabase.h"
#include "session/AnswerRecording.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::testing::TestPlatform env;
    const QString path = QDir(env.desktop.resources).filePath(App.DBname);
    QString error;
    if (!platform::testing::makeExamDatabase(path, platform::testing::kTestKey, &error)) {
        std::fprintf(stderr, "no database: %s\n", qPrintable(error));
        return 1;
    }
    // The program's own connection, as the exam window records on it.
    App.cnnStr = path;
    App.ktDirectory = env.desktop.resources; // the answers backup file beside it
    if (ExamConnection::Connect_To_DB2() != ExamConnection::Opened::Writable)
        return 1;

    // A part of 100 questions with texts and data lists of a usual size.
    const QString question
        = QStringLiteral("{\\rtf1\\ansi ") + QString(1800, QLatin1Char('q')) + QStringLiteral("\\par}");
    QString data = QStringLiteral("2!X!Y!30!30!");
    for (int i = 0; i < 60; ++i)
        data += QString::number(i * 1.25) + QLatin1Char('!');
    {
        platform::Transaction tx(*App.db_Q);
        for (int i = 1; i <= 100; ++i) {
            const platform::SqlRow row{{QStringLiteral("RecNo"), qint64(i)},
                {QStringLiteral("QuestionOrder"), qint64((i * 37) % 1001)},
                {QStringLiteral("QuestionType"), QStringLiteral("Finance")},
                {QStringLiteral("Question"), question.toUtf8()}, {QStringLiteral("File1"), data.toUtf8()},
                {QStringLiteral("File2"), QByteArrayLiteral("none")}};
            if (!App.db_Q->insert(QStringLiteral("Part1"), row))
                return 1;
        }
        if (!tx.commit())
            return 1;
    }

    // The part begun, as Begin Exam records it, and its clock running.
    if (!ExamProgress::recordBegun(*App.db_Q, 1, env.clock.utcSeconds(), QStringLiteral("VLQdmaic")))
        return 1;
    ExamProgress::startClock(1, 0);
    App.exam_Part = 1;
    App.examPart = QStringLiteral("Part1");

    std::vector<double> reads;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer t;
        t.start();
        if (!App.RecordSet_For_Part1())
            return 1;
        reads.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    std::vector<double> recordings;
    AnswerRecording::Entries e;
    for (int i = 0; i < 200; ++i) {
        e.boxes[0] = QString::number(i * 0.5);
        const qint64 row = 1 + i % 100;
        env.clock.advance(1);
        QElapsedTimer t;
        t.start();
        if (!AnswerRecording::record(AnswerRecording::Rule::AnswerBox, e, row, row))
            return 1;
        recordings.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    platform::RecordSet journal, sync;
    App.db_Q->select(QStringLiteral("PRAGMA journal_mode"), &journal);
    App.db_Q->select(QStringLiteral("PRAGMA synchronous"), &sync);
    std::printf("journal %s, synchronous %s (2: every commit synced)\n",
        qPrintable(journal.text(journal.columnName(0))), qPrintable(sync.text(sync.columnName(0))));
    std::printf("read-back of a part of 100 rows: median %.3f ms (20 runs)\n", median(reads));
    std::printf("one answer recording: median %.3f ms, worst %.3f ms (200 runs)\n", median(recordings),
        *std::max_element(recordings.begin(), recordings.end()));
    platform::RecordSet kept;
    App.db_Q->select(QStringLiteral("select TimeUsed from ExamClock where Part=1"), &kept);
    std::printf("time used kept with the answers: %s s\n", qPrintable(kept.text(QStringLiteral("TimeUsed"))));
    App.db_Q->close();
    return median(recordings) <= 5.0 ? 0 : 2;
}
