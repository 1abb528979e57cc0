#include "support/window_fixture.h"

#include "common/application_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

HomePageServices noHomePage()
{
    return {[] { return 0.5; }, [](const QUrl &) { QFAIL("no browser may open in a test"); }};
}

void writeBesideProgram(const QString &name, const QByteArray &bytes)
{
    const QString path = applicationFile(name);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}
