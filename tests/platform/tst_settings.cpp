// The settings file from both sides: the build writes it from its values
// (the same script the build runs), the program reads every value back
// exactly, and a value the file cannot hold is refused at configure time.
#include "platform/Settings.h"
#include "platform/testing/FromBinary.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void valuesReadBackExactly_data();
    void valuesReadBackExactly();
    void lineBreakIsRefused_data();
    void lineBreakIsRefused();

private:
    // Runs the build's settings script; its exit code, stderr in *err.
    int writeSettings(const QString& folder, const QStringList& values, QByteArray* err);
};

// Values are matched to names by position: values[0] is the key, [1] the email, [2] the scheme and
// [3] the host, and lineBreakIsRefused relies on this when it picks index 0 or 3. A return of -1
// means the script could not be written, or cmake did not finish or crashed.
int TestSettings::writeSettings(const QString& folder, const QStringList& values, QByteArray* err)
{
    // The values go in as bracket arguments, taken literally (the command
    // line's -D would trim trailing blanks).
    const QStringList names{"VLQ_DB_KEY", "VLQ_SUPPORT_EMAIL", "VLQ_RESULTS_SCHEME", "VLQ_RESULTS_HOST"};
    const QDir dir(folder);
    // Level-two bracket arguments keep quotes, backslashes, ${...} and @...@ in the values
    // literal, which the CMake markers row depends on.
    auto bracket = [](const QString& v) { return QStringLiteral("[==[%1]==]").arg(v); };
    QString script;
    for (int i = 0; i < names.size(); ++i)
        script += QStringLiteral("set(%1 %2)\n").arg(names[i], bracket(values[i]));
    script
        += QStringLiteral("set(VLQ_SETTINGS_FILE %1)\n").arg(bracket(dir.filePath(QStringLiteral("vlq-settings.ini"))));
    script += QStringLiteral("include(%1)\n").arg(bracket(platform::testing::fromBinary(SETTINGS_SCRIPT)));
    QFile f(dir.filePath(QStringLiteral("write.cmake")));
    if (!f.open(QIODevice::WriteOnly) || f.write(script.toUtf8()) < 0)
        return -1;
    f.close();
    QProcess cmake;
    cmake.start(QStringLiteral(CMAKE_COMMAND), {QStringLiteral("-P"), f.fileName()});
    // A timeout of -1 waits with no time limit.
    if (!cmake.waitForFinished(-1))
        return -1;
    *err = cmake.readAllStandardError();
    // A crash maps to -1, so it can never be read as the success code 0.
    return cmake.exitStatus() == QProcess::NormalExit ? cmake.exitCode() : -1;
}

void TestSettings::valuesReadBackExactly_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("host");
    QTest::newRow("plain") << "Vlq-ExamKey-19"
                           << "support@example.org"
                           << "results.example.org";
    // Each row from here puts characters into the values that mean something to an INI file or to
    // CMake, such as quotes, backslashes, a leading @, separators, section brackets, edge blanks
    // and variable references, and requires them back unchanged.
    QTest::newRow("double quote") << "Ab\"cd\"ef12345"
                                  << "a\"b@example.org"
                                  << "x";
    QTest::newRow("backslash") << "Ab\\cd\\\\ef\\"
                               << "a\\b@example.org"
                               << "\\";
    QTest::newRow("quote after backslash") << "\\\"x\\\""
                                           << "\\\""
                                           << "\"\\";
    QTest::newRow("leading at sign") << "@ByteArray(x)"
                                     << "@Variant(1)"
                                     << "@@";
    QTest::newRow("list, comment and escape look-alikes") << "a,b;c#d=e%41\\n\\x41"
                                                          << "; not a comment"
                                                          << "[section]";
    // A value made of a single blank or a single tab must come back as that one character, not as
    // an empty string.
    QTest::newRow("blanks kept") << "  two sides  "
                                 << " "
                                 << "\t";
    QTest::newRow("CMake's own markers") << "${X} @VLQ_DB_KEY@ $ENV{HOME}"
                                         << "@ONLY"
                                         << "${}";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Schlüssel-ß") << QString::fromUtf8("süpport@example.org")
                               << QString::fromUtf8("résultats.example.org");
}

void TestSettings::valuesReadBackExactly()
{
    QFETCH(QString, key);
    QFETCH(QString, email);
    QFETCH(QString, host);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray err;
    // The scheme is fixed to https in every row; only the key, email and host vary.
    QCOMPARE(writeSettings(dir.path(), {key, email, QStringLiteral("https"), host}, &err), 0);
    Settings s;
    QVERIFY(loadSettings(dir.path(), &s));
    // databaseKey is held as bytes and compared after UTF-8 decoding, which the non-ASCII row
    // exercises.
    QCOMPARE(QString::fromUtf8(s.databaseKey), key);
    QCOMPARE(s.supportEmail, email);
    QCOMPARE(s.resultsScheme, QStringLiteral("https"));
    QCOMPARE(s.resultsHost, host);
}

void TestSettings::lineBreakIsRefused_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("name");
    // name is the variable the error must mention; one row puts a line feed inside the key (index
    // 0), the other a carriage return at the end of the host (index 3).
    QTest::newRow("key with a line feed") << 0 << "Secret\n[database]\nkey=other"
                                          << "VLQ_DB_KEY";
    QTest::newRow("host with a carriage return") << 3 << "example.org\r"
                                                 << "VLQ_RESULTS_HOST";
}

void TestSettings::lineBreakIsRefused()
{
    QFETCH(int, which);
    QFETCH(QString, value);
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList values{QStringLiteral("Vlq-ExamKey-19"), QStringLiteral("s@example.org"), QStringLiteral("https"),
        QStringLiteral("example.org")};
    // Only one value is made bad per row while the other three stay ordinary, so the refusal can
    // only come from that value.
    values[which] = value;
    QByteArray err;
    QVERIFY(writeSettings(dir.path(), values, &err) != 0);
    // The error names the variable but must not echo its value; the key row's value starts with
    // Secret so an echo would be caught.
    QVERIFY2(err.contains(name.toUtf8() + " holds a line break"), err.constData());
    QVERIFY2(!err.contains("Secret"), "the key must not be shown");
    // The refusal happens before anything is written, so no settings file may exist afterwards.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("vlq-settings.ini"))));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
