/*
 * Checks the two ways of turning the program's folder into a path: a data file moves from
 * lib/lexiweave to share/lexiweave when the program is installed, while an administrator's file
 * stays in the folder itself.
 */
#include "common/application_folder.h"

#include <QTest>

using namespace lexiweave;

// Where a file beside the program and a data file of the program are found.
class ApplicationFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void dataFile_data();
    void dataFile();
};

void ApplicationFolderTest::dataFile_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("build folder") << "/home/u/lexiweave/build/bin" << "/home/u/lexiweave/build/bin/Sample.txt";
    QTest::newRow("installed in /usr") << "/usr/lib/lexiweave" << "/usr/share/lexiweave/Sample.txt";
    QTest::newRow("installed in /usr/local") << "/usr/local/lib/lexiweave" << "/usr/local/share/lexiweave/Sample.txt";
    QTest::newRow("staged install") << "/tmp/stage/usr/lib/lexiweave" << "/tmp/stage/usr/share/lexiweave/Sample.txt";
    // The folder above must be exactly lib: mylib merely ends in those letters, so the path is not
    // moved to share.
    QTest::newRow("name that only ends alike") << "/opt/mylib/lexiweave" << "/opt/mylib/lexiweave/Sample.txt";
    // The last part must match in full too: lexiweave-old is left as it is.
    QTest::newRow("another program folder") << "/usr/lib/lexiweave-old" << "/usr/lib/lexiweave-old/Sample.txt";
}

void ApplicationFolderTest::dataFile()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(applicationDataFile(folder, QStringLiteral("Sample.txt")), expected);
    // Files an administrator puts beside the program stay beside it.
    QCOMPARE(applicationFile(folder, QStringLiteral("HAND-M.CUR")), folder + QStringLiteral("/HAND-M.CUR"));
}

QTEST_GUILESS_MAIN(ApplicationFolderTest)
#include "tst_application_folder.moc"
