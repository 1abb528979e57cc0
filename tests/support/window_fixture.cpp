/*
 * Gives tests of the windows a home page that stays shut and application folders of their own.
 */
#include "support/window_fixture.h"

#include "common/application_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace lexiweave {

HomePageServices noHomePage()
{
    return {[] { return 0.5; }, [](const QUrl &) { QFAIL("no browser may open in a test"); }};
}

QString newApplicationFolder()
{
    // Lives until the test program ends; every call gives an empty folder.
    static QTemporaryDir root;
    // Goes up before it names a folder: the first call makes "1", the second "2".
    static int folders = 0;
    const QString folder = root.filePath(QString::number(++folders));
    QDir().mkpath(folder);
    return folder;
}

void writeInFolder(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = applicationFile(folder, name);
    // The checks return from this function only: after a failure the test is marked failed, but
    // its caller goes on.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace lexiweave
